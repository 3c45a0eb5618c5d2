#include "forms/thread.h"

#include "forms/application.h"
#include "platform/text.h"

namespace setup {

// The body of every thread: Execute, with nothing escaping it. An exception that does escape is
// shown on the main thread by the application's handler, which ends the setup; the thread waits
// for that. A thread that frees itself on termination reads the setting before Execute, as the
// object is gone afterwards.
void TThread::Run(TThread* self) {
  const bool freeSelf = self->FreeOnTerminate;
  try {
    self->Execute();
  } catch (...) {
    self->fatal_ = true;
    const std::u16string message = CurrentExceptionText();
    try {
      self->Synchronize([&message] { Application().ShowException(message); });
    } catch (...) {
      // No event for the hand-over: the thread still ends.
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
