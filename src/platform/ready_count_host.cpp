// Host backend of the ready count: std::mutex and std::condition_variable.
#include <condition_variable>
#include <mutex>

#include "platform/ready_count.h"

namespace setup {

// `mutex` guards the three fields below it; `changed` signals a new `ready` or `finished`, the two
// that waiters test.
struct ReadyCount::Impl {
  mutable std::mutex mutex;
  std::condition_variable changed;
  uint64_t ready = 0;
  bool finished = false;
  bool cancelled = false;
};

ReadyCount::ReadyCount() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
ReadyCount::~ReadyCount() = default;

void ReadyCount::Publish(uint64_t ready) {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->ready = ready;
  }
  // Notified after the lock is released, so a woken waiter does not run straight into a held
  // mutex.
  impl_->changed.notify_all();
}

void ReadyCount::Finish() {
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->finished = true;
  }
  impl_->changed.notify_all();
}

bool ReadyCount::Cancelled() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->cancelled;
}

bool ReadyCount::WaitFor(uint64_t count) {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  // The predicate is checked before sleeping and after each wake-up, so an earlier Publish is not
  // missed.
  impl_->changed.wait(lock, [&] { return impl_->ready >= count || impl_->finished; });
  // Decided by the count, not by `finished`: after Publish(100) and Finish(), WaitFor(80) is true
  // and WaitFor(120) false.
  return impl_->ready >= count;
}

void ReadyCount::WaitFinished() {
  std::unique_lock<std::mutex> lock(impl_->mutex);
  impl_->changed.wait(lock, [&] { return impl_->finished; });
}

// Wakes nobody, since neither wait tests `cancelled`.
void ReadyCount::Cancel() {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->cancelled = true;
}

uint64_t ReadyCount::Ready() const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->ready;
}

}  // namespace setup
