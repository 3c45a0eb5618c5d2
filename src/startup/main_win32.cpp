// Process entry of setup.exe: hands over to the start-up sequence at once. The command line is
// read there from GetCommandLineA, so WinMain's own copy is not used.
#include <windows.h>

#include "startup/application_entry.h"
#include "startup/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  setup::TStartup startup(setup::StartupSystemWin32());
  return startup.Run([](const std::u16string& sParam) { setup::RunApplication(sParam); });
}
