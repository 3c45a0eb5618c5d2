// A program that stays running so that its own file is in use: writes the marker file named on
// its command line, then sleeps until it is killed (at most two minutes).
#include <windows.h>

#include "platform/win32_handles.h"

int wmain(int argc, wchar_t** argv) {
  if (argc > 1) {
    // The marker only has to exist: closed again at once.
    const setup::UniqueFileHandle marker(
        ::CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  }
  ::Sleep(120000);
  return 0;
}
