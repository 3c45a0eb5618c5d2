/*
 * Construction, setting changes and destruction all go through Restart, which sets the due time
 * and, on Windows, replaces the system timer. The timer procedure receives just an id, so a
 * process-wide list of id and object pairs leads it to the timer whose Tick runs OnTimer.
 */
#include "forms/timer.h"

#include "forms/application.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#endif

namespace setup {

#ifdef _WIN32
namespace {
std::vector<std::pair<UINT_PTR, TTimer*>>& Live() {
  static std::vector<std::pair<UINT_PTR, TTimer*>> live;
  return live;
}
void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  for (auto& [tid, timer] : Live())
    if (tid == id) {
      timer->Tick();
      // Leaves the loop at once, because the handler may have changed the list and invalidated its
      // iterators.
      return;
    }
}
}  // namespace
#endif

TTimer::TTimer() {
  Application().RegisterTimer(this);
  Restart();
}

TTimer::~TTimer() {
  // Cleared first, so that Restart removes the system timer without setting a new one.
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

void TTimer::Restart() {
  DueMs = Application().NowMs() + interval_;
#ifdef _WIN32
  auto& live = Live();
  if (id_) {
    ::KillTimer(nullptr, id_);
    for (auto it = live.begin(); it != live.end(); ++it)
      if (it->second == this) {
        live.erase(it);
        break;
      }
    id_ = 0;
  }
  if (enabled_ && interval_ > 0) {
    id_ = ::SetTimer(nullptr, 0, interval_, TimerProc);
    if (id_) live.emplace_back(id_, this);
  }
#endif
}

}  // namespace setup
