#include "forms/thread.h"

namespace setup {

// The body of every thread: Execute, with nothing escaping it. A thread that frees itself on
// termination reads the setting before Execute, as the object is gone afterwards.
void TThread::Run(TThread* self) {
  const bool freeSelf = self->FreeOnTerminate;
  try {
    self->Execute();
  } catch (...) {
    self->fatal_ = true;
  }
  if (freeSelf) {
    delete self;
    return;
  }
  self->finished_ = true;
}

}  // namespace setup
