/*
 * Reads the local time and sleeps through POSIX calls, behind one clock object that all callers
 * share.
 */
#include <ctime>

#include "platform/local_clock.h"

namespace setup {
namespace {

class HostClock : public IClock {
 public:
  LocalTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
  }
  void Sleep(uint32_t milliseconds) override {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0) {
    }
  }
};

}  // namespace

IClock& SystemClock() {
  static HostClock clock;
  return clock;
}

}  // namespace setup
