// The application's one handler of exceptions that reach a callback: every kind of callback of
// the headless library hands its exception to it, it shows the message once and ends the run.
#include "forms/application.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/thread.h"
#include "forms/form.h"
#include "forms/timer.h"

namespace setup {
namespace {

constexpr unsigned kThrowMessage = 0x8000 + 7;  // WM_APP + 7

// A window whose handler of kThrowMessage runs `onMessage`.
class ThrowingForm : public TForm {
 public:
  std::function<void()> onMessage;
  // The normal path returns 1, so the 0 expected in the sent-message case can only come from the
  // route an exception takes. `handled` is set before `onMessage` runs, because nothing after a
  // throw would be reached.
  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override {
    if (msg == kThrowMessage) {
      handled = true;
      onMessage();
      return 1;
    }
    return TForm::HandleMessage(msg, wParam, lParam, handled);
  }
};

class ThrowingThread : public TThread {
 public:
  // `body_` is initialised before `Start()`, so the worker finds it set. A subclass with its own
  // Execute could be entered before its constructor had finished.
  explicit ThrowingThread(std::function<void()> body) : body_(std::move(body)) { Start(); }

 protected:
  void Execute() override { body_(); }

 private:
  std::function<void()> body_;
};

TEST(ApplicationExceptions, EveryCallbackShowsItsMessageOnceAndEndsTheRun) {
  InitSynchronize();
  const auto mainThread = std::this_thread::get_id();
  struct Shown {
    std::u16string message;
    std::thread::id thread;
  };
  std::vector<Shown> shown;
  ThrowingForm form;
  TTimer timer;
  // Kept off until its own row, so that no tick can add to another row's count.
  timer.SetEnabled(false);

  const struct {
    const char* why;
    std::function<void()> trigger;
    std::u16string message;
    int count;
  } cases[] = {
      {"timer",
       [&] {
         timer.OnTimer = [](TTimer*) { throw std::runtime_error("tick failed"); };
         // An interval of 100 and an advance of 100 give one tick. The timer goes off again
         // afterwards, since it outlives this row.
         timer.SetInterval(100);
         timer.SetEnabled(true);
         Application().AdvanceTime(100);
         timer.SetEnabled(false);
       },
       u"tick failed", 1},
      {"posted message, from the loop",
       [&] {
         form.onMessage = [] { throw std::runtime_error("posted"); };
         form.PostMessage(kThrowMessage, 0, 0);
         Application().ProcessMessages();
       },
       u"posted", 1},
      {"sent message: the sender gets 0",
       [&] {
         // `length_error` is no `runtime_error`, so this row fails if only that branch of the
         // standard exceptions is caught. It also needs the narrow text to arrive as UTF-16.
         form.onMessage = [] { throw std::length_error("已发送"); };
         EXPECT_EQ(form.Perform(kThrowMessage, 0, 0), 0);
       },
       u"已发送", 1},
      {"not a standard exception: an empty message",
       [&] {
         form.onMessage = [] { throw 42; };
         form.Perform(kThrowMessage, 0, 0);
       },
       u"", 1},
      {"thread body: shown on the main thread",
       [&] {
         ThrowingThread worker([] { throw std::runtime_error("worker failed"); });
         worker.WaitFor();  // runs the synchronised hand-over
         EXPECT_TRUE(worker.FatalException());
       },
       u"worker failed", 1},
      {"a second exception while the first is shown: no second box",
       [&] {
         form.onMessage = [&] {
           form.onMessage = [] { throw std::runtime_error("second"); };
           throw std::runtime_error("first");
         };
         // Replaces the loop's recorder for this row. The nested Perform throws "second" while
         // "first" is still being shown: two exceptions are counted, one is recorded.
         Application().OnException = [&](const std::u16string& message) {
           shown.push_back({message, std::this_thread::get_id()});
           form.Perform(kThrowMessage, 0, 0);  // a paint or a tick that fails again under the box
         };
         form.Perform(kThrowMessage, 0, 0);
       },
       u"first", 2},
  };
  for (const auto& c : cases) {
    // The expected counts are per row, so the run's state has to start afresh before each trigger.
    Application().ResetRun();
    shown.clear();
    // Installed again for each row and before the trigger, because the last row puts in a handler
    // of its own.
    Application().OnException = [&](const std::u16string& message) {
      shown.push_back({message, std::this_thread::get_id()});
    };
    c.trigger();
    // Must stop the test on failure, as the next lines read `shown[0]`.
    ASSERT_EQ(shown.size(), 1u) << c.why;
    EXPECT_EQ(shown[0].message, c.message) << c.why;
    EXPECT_EQ(shown[0].thread, mainThread) << c.why;
    EXPECT_TRUE(Application().Terminated()) << c.why << ": the run ends";
    EXPECT_EQ(Application().ExceptionCount(), c.count) << c.why;
  }
  // The handler refers to locals of this test and the application object outlives them. The reset
  // keeps the ended run from reaching later tests.
  Application().OnException = nullptr;
  Application().ResetRun();
}

}  // namespace
}  // namespace setup
