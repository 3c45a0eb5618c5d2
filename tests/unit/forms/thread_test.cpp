/*
 * Runs lambdas on worker threads to check how a worker hands calls to the main thread, where
 * exceptions end up, and how a thread deletes itself. The main thread must keep draining
 * synchronised calls, through WaitFor or CheckSynchronize, or a worker stays blocked in
 * Synchronize. Results in captured locals are read only after that wait.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "forms/thread.h"

namespace setup {
namespace {

// Runs `body` on a worker; the owner waits with WaitFor (which drains synchronised calls).
class LambdaThread : public TThread {
 public:
  explicit LambdaThread(std::function<void(LambdaThread&)> body, bool freeOnTerminate = false)
      : body_(std::move(body)) {
    // Set before `Start()`, because the worker may finish at once and has to find the flag in
    // place.
    FreeOnTerminate = freeOnTerminate;
    Start();
  }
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

TEST(Thread, ExceptionsStayOnTheirThread) {
  InitSynchronize();
  std::string caught;
  // An exception in a synchronised call comes back to the worker that asked for it and can be
  // caught there. One that leaves Execute only marks the thread.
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
  // The base constructor starts the thread before `destroyed_` is bound. The worker then waits in
  // Synchronize until the loop below drains it, so it cannot delete a half-built object.
  new Counted(destroyed, [&](LambdaThread& self) { self.Synchronize([&] { synced = true; }); });
  // WaitFor is no option on an object that deletes itself. The loop is bounded, so a thread that
  // is never freed fails the test instead of hanging it.
  for (int i = 0; i < 500 && destroyed == 0; ++i) CheckSynchronize(10);
  EXPECT_TRUE(synced);
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
}  // namespace setup
