// Windows backend of the ready count: a slim reader/writer lock and a condition variable (neither
// needs to be destroyed).
#include <windows.h>

#include "platform/ready_count.h"

namespace setup {

// `lock` guards the three plain fields; it is mutable so that const readers can take it.
struct ReadyCount::Impl {
  mutable SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
  uint64_t ready = 0;
  bool finished = false;
  bool cancelled = false;
};

namespace {

// Holds the lock in exclusive mode for the length of a scope. A copy would release the lock a
// second time, hence the deleted copy operations.
class Exclusive {
 public:
  explicit Exclusive(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
  ~Exclusive() { ::ReleaseSRWLockExclusive(&lock_); }
  Exclusive(const Exclusive&) = delete;
  Exclusive& operator=(const Exclusive&) = delete;

 private:
  SRWLOCK& lock_;
};

}  // namespace

ReadyCount::ReadyCount() : impl_(std::make_unique<Impl>()) {}
ReadyCount::~ReadyCount() = default;

void ReadyCount::Publish(uint64_t ready) {
  {
    // The inner braces end the hold before the wake call, so the woken thread can take the lock at
    // once.
    Exclusive hold(impl_->lock);
    impl_->ready = ready;
  }
  ::WakeAllConditionVariable(&impl_->changed);
}

void ReadyCount::Finish() {
  {
    Exclusive hold(impl_->lock);
    impl_->finished = true;
  }
  ::WakeAllConditionVariable(&impl_->changed);
}

bool ReadyCount::Cancelled() const {
  Exclusive hold(impl_->lock);
  return impl_->cancelled;
}

bool ReadyCount::WaitFor(uint64_t count) {
  Exclusive hold(impl_->lock);
  // A loop, because the sleep can return without a wake call. It gives up the lock while sleeping
  // and has it again on return; the flag 0 means exclusive mode, which must match how Exclusive
  // acquired it.
  while (impl_->ready < count && !impl_->finished)
    ::SleepConditionVariableSRW(&impl_->changed, &impl_->lock, INFINITE, 0);
  return impl_->ready >= count;
}

void ReadyCount::WaitFinished() {
  // Returns at once when Finish came first, since the flag is tested under the lock before
  // sleeping.
  Exclusive hold(impl_->lock);
  while (!impl_->finished) ::SleepConditionVariableSRW(&impl_->changed, &impl_->lock, INFINITE, 0);
}

// The producer sees the flag at its next Cancelled() call; no sleeper depends on it, so there is
// no wake.
void ReadyCount::Cancel() {
  Exclusive hold(impl_->lock);
  impl_->cancelled = true;
}

uint64_t ReadyCount::Ready() const {
  Exclusive hold(impl_->lock);
  return impl_->ready;
}

}  // namespace setup
