// A timer that calls OnTimer every Interval milliseconds while Enabled, on the UI thread, from any
// message loop (Windows: a thread timer, SetTimer without a window, served by DispatchMessage;
// host: the application's virtual clock). Changing Interval or Enabled restarts the period.
#pragma once

#include <cstdint>
#include <functional>

namespace setup {

class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  uint32_t Interval() const { return interval_; }
  void SetInterval(uint32_t ms);
  std::function<void(TTimer* sender)> OnTimer;

  // Runs OnTimer once (the platform's tick). Host: due time handling by the application.
  void Tick();
  uint64_t DueMs = 0;  // host: next due time on the application's clock

 private:
  void Restart();
  bool enabled_ = true;
  uint32_t interval_ = 1000;
  uintptr_t id_ = 0;  // Windows timer id
};

}  // namespace setup
