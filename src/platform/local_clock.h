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

}  // namespace setup
