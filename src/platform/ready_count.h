// A count of bytes made ready by one producer thread and awaited by one consumer thread: the
// decoder publishes how much of the archive it has written, the extraction loop waits for the
// bytes of the next file. Counts are in bytes from the start of the producer's buffer.
//
// Contracts:
// - Publish(n) is called by the producer with counts that never decrease; bytes below the
//   published count are complete and are never written again, so the consumer may read them
//   without a lock once WaitFor has returned true for them (the lock gives the ordering).
// - Finish() ends the production exactly once: no Publish after it. The consumer learns from
//   WaitFor returning false that the count it waits for will never come.
// - Cancel() is the consumer's request to stop early; the producer polls Cancelled() between
//   pieces and then calls Finish() as usual. Cancelling does not wait.
// - Both threads may call every const member at any time. The object must outlive both.
#pragma once

#include <cstdint>
#include <memory>

namespace setup {

class ReadyCount {
 public:
  ReadyCount();
  ~ReadyCount();
  ReadyCount(const ReadyCount&) = delete;
  ReadyCount& operator=(const ReadyCount&) = delete;

  // Producer.
  void Publish(uint64_t ready);
  void Finish();
  bool Cancelled() const;

  // Consumer: blocks until at least `count` bytes are ready (true) or the producer has finished
  // short of them (false).
  bool WaitFor(uint64_t count);
  // Consumer: blocks until the producer has finished.
  void WaitFinished();
  void Cancel();

  // Either side.
  uint64_t Ready() const;

 private:
  struct Impl;  // the backend's lock and condition
  std::unique_ptr<Impl> impl_;
};

}  // namespace setup
