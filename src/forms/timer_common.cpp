// Timers: what the system's timers (timer_win32.cpp) and the host's clock (timer_host.cpp) have
// in common.
#include "forms/timer.h"

#include "forms/application.h"

namespace setup {

TTimer::TTimer() {
  Application().RegisterTimer(this);
  Restart();
}

TTimer::~TTimer() {
  enabled_ = false;
  Restart();
  Application().UnregisterTimer(this);
}

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Restart();
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void TTimer::Tick() {
  // Called from the system's timer procedure (through DispatchMessage) or the host's clock: no
  // exception goes further.
  try {
    if (enabled_ && OnTimer) OnTimer(this);
  } catch (...) {
    Application().HandleException();
  }
}

}  // namespace setup
