// Clock seam: the current local date and time, and pauses.
//
// SystemClock() uses GetLocalTime and Sleep on Windows, the C library's local time and nanosleep
// on the host. Tests use a fake that answers a fixed time and records pauses.
#pragma once

#include <cstdint>

namespace setup {

struct LocalTime {
  int year = 0;    // four digits
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
};

class IClock {
 public:
  virtual ~IClock() = default;
  virtual LocalTime Now() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

IClock& SystemClock();

// A clock whose every pause lasts `pauseMs` (none for 0) whatever was asked, on `real`'s time:
// benchmarks and checks measure the extraction with and without its pauses.
class FixedPauseClock : public IClock {
 public:
  FixedPauseClock(IClock& real, uint32_t pauseMs) : real_(real), pauseMs_(pauseMs) {}
  LocalTime Now() override { return real_.Now(); }
  void Sleep(uint32_t) override {
    if (pauseMs_ != 0) real_.Sleep(pauseMs_);
  }

 private:
  IClock& real_;
  const uint32_t pauseMs_;
};

}  // namespace setup
