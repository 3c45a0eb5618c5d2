// Timers on Windows: a thread timer of the system (SetTimer without a window) per enabled timer,
// found again by its id in the timer procedure.
#include <windows.h>

#include <utility>
#include <vector>

#include "forms/application.h"
#include "forms/timer.h"

namespace setup {

namespace {
std::vector<std::pair<UINT_PTR, TTimer*>>& Live() {
  static std::vector<std::pair<UINT_PTR, TTimer*>> live;
  return live;
}
void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  for (auto& [tid, timer] : Live())
    if (tid == id) {
      timer->Tick();
      return;
    }
}
}  // namespace

void TTimer::Restart() {
  DueMs = Application().NowMs() + interval_;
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
}

}  // namespace setup
