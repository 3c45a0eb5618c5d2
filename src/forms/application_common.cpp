#include <algorithm>

#include "base/thread.h"
#include "forms/application.h"
#include "forms/form.h"
#include "forms/timer.h"
#include "platform/text.h"

namespace setup {

namespace {

// What escapes a thread's body (base/thread.h) is shown like what escapes a callback: on the main
// thread, and the run ends.
void ShowThreadException(const std::u16string& message) { Application().ShowException(message); }

// Called once: the one application, made the threads' handler as it is made.
TApplication& MakeApplication() {
  static TApplication app;
  SetThreadExceptionHandler(&ShowThreadException);
  return app;
}

}  // namespace

TApplication& Application() {
  static TApplication& app = MakeApplication();
  return app;
}

void TApplication::Adopt(std::unique_ptr<TForm> form) {
  if (!mainForm_) mainForm_ = form.get();
  created_.push_back(std::move(form));
}

void TApplication::RegisterForm(TForm* form) { forms_.push_back(form); }

void TApplication::UnregisterForm(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  hiddenByMinimize_.erase(std::remove(hiddenByMinimize_.begin(), hiddenByMinimize_.end(), form),
                          hiddenByMinimize_.end());
  if (mainForm_ == form) mainForm_ = nullptr;
}

void TApplication::RegisterTimer(TTimer* timer) { timers_.push_back(timer); }
void TApplication::UnregisterTimer(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void TApplication::HandleException() noexcept { ShowException(CurrentExceptionText()); }

void TApplication::ShowException(const std::u16string& message) noexcept {
  ++exceptionCount_;
  // A handler that throws again while the box is up (a paint, a timer) stacks no second box, and
  // does not end the application under the box either (the quit message would close it at once):
  // the first one ends it once the box is closed.
  if (showingException_) return;
  if (OnException) {
    showingException_ = true;
    try {
      OnException(message);
    } catch (...) {
      // Nothing more can be shown; the application still ends.
    }
    showingException_ = false;
  }
  Terminate();
}

}  // namespace setup
