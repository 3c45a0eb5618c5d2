// Process entry of setup.exe: narrows the DLL search first, builds the seams of the system, once,
// and hands over to the start-up sequence at once. The command line is read there from
// GetCommandLineA, so WinMain's own copy is not used.
#include <windows.h>

#include "platform/dll_search.h"
#include "platform/seams.h"
#include "startup/application_entry.h"
#include "startup/startup.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  setup::RestrictDllSearch();
  const setup::Seams seams = setup::SystemSeams();
  setup::TLaunch launch(setup::SetupLaunchProfile(), {setup::SystemInfo(), setup::SystemWindowsShell(), seams.clock});
  return launch.Run([&seams](const std::u16string& sParam) { return setup::RunApplication(sParam, seams); });
}
