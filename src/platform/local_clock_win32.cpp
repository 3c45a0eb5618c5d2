/*
 * Reads the local time and sleeps through the Win32 API, behind one shared clock object.
 */
#include <windows.h>

#include "platform/local_clock.h"

namespace setup {
namespace {

class Win32Clock : public IClock {
 public:
  LocalTime Now() override {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  }
  // The leading :: picks the Win32 function; without it the method would call itself.
  void Sleep(uint32_t milliseconds) override { ::Sleep(milliseconds); }
};

}  // namespace

IClock& SystemClock() {
  static Win32Clock clock;
  return clock;
}

}  // namespace setup
