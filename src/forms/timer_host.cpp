// Timers on the host: the application's clock ticks a timer when its DueMs has come.
#include "forms/application.h"
#include "forms/timer.h"

namespace setup {

void TTimer::Restart() { DueMs = Application().NowMs() + interval_; }

}  // namespace setup
