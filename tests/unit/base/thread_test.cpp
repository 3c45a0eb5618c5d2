#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <stdexcept>
#include <thread>

#include "base/thread.h"

namespace setup {
namespace {

// Runs `body` on a worker; the owner waits with WaitFor (which drains synchronised calls).
class LambdaThread : public TThread {
 public:
  explicit LambdaThread(std::function<void(LambdaThread&)> body, bool freeOnTerminate = false)
      : body_(std::move(body)) {
    FreeOnTerminate = freeOnTerminate;
    Start();
  }
  using TThread::Queue;
  using TThread::Synchronize;

 protected:
  void Execute() override { body_(*this); }

 private:
  std::function<void(LambdaThread&)> body_;
};

TEST(Thread, SynchronizeRunsOnTheMainThreadAndBlocksTheWorker) {
  InitSynchronize();
  const auto mainId = std::this_thread::get_id();
  std::vector<std::thread::id> ranOn;
  std::vector<int> order;
  LambdaThread t([&](LambdaThread& self) {
    self.Synchronize([&] {
      ranOn.push_back(std::this_thread::get_id());
      order.push_back(1);
    });
    order.push_back(2);  // only after the main thread has run the call
  });
  t.WaitFor();
  EXPECT_EQ(ranOn, std::vector<std::thread::id>{mainId});
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_TRUE(t.Finished());
  EXPECT_FALSE(t.FatalException());
}

// The worker hands calls over without waiting: it runs to its end while the main thread runs
// nothing; the calls then run on the main thread, in order with the synchronised ones, a throwing
// one dropped without stopping the rest, even after the thread object that queued them is gone.
TEST(Thread, QueueDoesNotWaitAndRunsInOrderOnTheMainThread) {
  InitSynchronize();
  const auto mainId = std::this_thread::get_id();
  std::vector<std::string> ran;
  std::vector<std::thread::id> ranOn;
  std::atomic<bool> queuedAll{false};
  std::atomic<int> destroyed{0};
  // Held by the body only: it goes when the thread object is deleted.
  struct Sentinel {
    std::atomic<int>& destroyed;
    ~Sentinel() { ++destroyed; }
  };
  std::shared_ptr<Sentinel> sentinel(new Sentinel{destroyed});
  new LambdaThread(
      [&, sentinel](LambdaThread& self) {
        auto owned = std::make_shared<std::string>("owned by the call");
        self.Queue([&, owned] {
          ran.push_back("first");
          ranOn.push_back(std::this_thread::get_id());
        });
        self.Queue([] { throw std::runtime_error("dropped"); });
        self.Queue([&, owned] { ran.push_back(*owned); });
        queuedAll = true;
      },
      true);
  sentinel.reset();
  // Nothing runs the queue here: the worker must still get to its end and free itself.
  for (int i = 0; i < 500 && destroyed == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(destroyed, 1) << "the worker waited for the main thread";
  EXPECT_TRUE(queuedAll);
  EXPECT_TRUE(ran.empty()) << "queued calls run on the main thread only";
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "owned by the call"}));
  EXPECT_EQ(ranOn, std::vector<std::thread::id>{mainId});

  // With synchronised calls: one order; WaitFor runs what was queued after the last of them.
  std::vector<int> order;
  LambdaThread t([&](LambdaThread& self) {
    self.Queue([&] { order.push_back(1); });
    self.Synchronize([&] { order.push_back(2); });
    self.Queue([&] { order.push_back(3); });
  });
  t.WaitFor();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Thread, ExceptionsStayOnTheirThread) {
  InitSynchronize();
  std::string caught;
  LambdaThread t([&](LambdaThread& self) {
    try {
      self.Synchronize([] { throw std::runtime_error("from the main thread"); });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    throw std::logic_error("escapes Execute");
  });
  t.WaitFor();
  EXPECT_EQ(caught, "from the main thread");
  EXPECT_TRUE(t.FatalException());
}

// The text of an exception that escapes Execute() reaches the installed handler (the form
// library's application installs one) on the main thread, while the thread waits for it; with no
// handler (ExceptionsStayOnTheirThread) the thread only ends.
TEST(Thread, AnEscapedExceptionReachesTheHandlerOnTheMainThread) {
  InitSynchronize();
  struct Seen {
    std::u16string message;
    std::thread::id thread;
    bool workerFinished;
  };
  static std::vector<Seen> seen;
  static std::atomic<LambdaThread*> worker{nullptr};
  seen.clear();
  const ThreadExceptionHandler previous = SetThreadExceptionHandler([](const std::u16string& message) {
    seen.push_back({message, std::this_thread::get_id(), worker.load()->Finished()});
  });
  LambdaThread t([](LambdaThread& self) {
    worker = &self;
    throw std::runtime_error("worker failed");
  });
  t.WaitFor();
  SetThreadExceptionHandler(previous);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].message, u"worker failed");
  EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
  EXPECT_FALSE(seen[0].workerFinished) << "the thread ends only after the handler has run";
  EXPECT_TRUE(t.FatalException());
  EXPECT_TRUE(t.Finished());
}

TEST(Thread, FreeOnTerminateDeletesItselfAfterExecute) {
  InitSynchronize();
  struct Counted : LambdaThread {
    Counted(std::atomic<int>& destroyed, std::function<void(LambdaThread&)> body)
        : LambdaThread(std::move(body), true), destroyed_(destroyed) {}
    ~Counted() override { ++destroyed_; }
    std::atomic<int>& destroyed_;
  };
  std::atomic<int> destroyed{0};
  std::atomic<bool> synced{false};
  new Counted(destroyed, [&](LambdaThread& self) { self.Synchronize([&] { synced = true; }); });
  for (int i = 0; i < 500 && destroyed == 0; ++i) CheckSynchronize(10);
  EXPECT_TRUE(synced);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace setup
