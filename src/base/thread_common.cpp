#include "base/thread.h"

#include "platform/text.h"

namespace setup {
namespace {

// Read by workers, written by the main thread: an atomic function pointer needs no lock and is
// constant-initialised, so it is there before any static constructor runs.
std::atomic<ThreadExceptionHandler> gThreadExceptionHandler{nullptr};

}  // namespace

ThreadExceptionHandler SetThreadExceptionHandler(ThreadExceptionHandler handler) {
  return gThreadExceptionHandler.exchange(handler);
}

// The body of every thread: Execute, with nothing escaping it. An exception that does escape is
// handed to the main thread's handler (the application's shows it and ends the setup); the
// thread waits for that. A thread that frees itself on termination reads the setting before
// Execute, as the object is gone afterwards.
void TThread::Run(TThread* self) {
  const bool freeSelf = self->FreeOnTerminate;
  try {
    self->Execute();
  } catch (...) {
    self->fatal_ = true;
    if (const ThreadExceptionHandler handler = gThreadExceptionHandler.load()) {
      const std::u16string message = CurrentExceptionText();
      try {
        self->Synchronize([handler, &message] { handler(message); });
      } catch (...) {
        // No event for the hand-over: the thread still ends.
      }
    }
  }
  if (freeSelf) {
    delete self;
    return;
  }
  self->finished_ = true;
}

void TThread::Queue(std::function<void()> call) {
  if (IsMainThread()) {
    try {
      call();
    } catch (...) {
      // As on the queue: nobody waits for it.
    }
    return;
  }
  PostQueued(std::move(call));
}

}  // namespace setup
