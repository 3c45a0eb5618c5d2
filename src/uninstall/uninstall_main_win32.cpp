// Process entry of unstall.exe: builds the seams once and hands over to the start-up sequence,
// which runs either the uninstall (with its windows, or none with "/s") or, in the copy that the
// uninstaller leaves in the temporary folder, the end of the self-removal.
#include <windows.h>

#include "forms/application.h"
#include "platform/dll_search.h"
#include "platform/seams.h"
#include "startup/startup_system.h"
#include "uninstall/self_removal_win32.h"
#include "uninstall/uninstall_form.h"
#include "uninstall/uninstall_startup.h"
#include "uninstall/uninstall_system_win32.h"

namespace {

// "/s": no question, no window, no message.
class SilentView final : public setup::IUninstallView {
 public:
  bool Confirm(const std::u16string&) override { return true; }
  void ShowMessage(const std::u16string&, bool) override {}
  void Progress(const std::u16string&, int) override {}
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  using namespace setup;
  // First act: the finishing copy runs from the temporary folder, where anybody can put a DLL.
  RestrictDllSearch();
  const Seams seams = SystemSeams();
  IStartupSystem& startup = StartupSystemWin32();
  IUninstallSystem& system = UninstallSystemWin32();
  const UninstallExitCode code = RunUninstallStartup(startup, seams.clock, [&](const UninstallCommandLine& line) {
    if (line.finish) {
      RunFinisher(*line.finish, seams, system);
      return UninstallExitCode::Removed;
    }
    const std::u16string own = startup.OwnModulePath();
    TApplication& app = Application();
    app.Initialize();
    app.SetTitle(kUninstallTitle);
    SilentView silentView;
    TUninstallView windowView;
    IUninstallView& view = line.silent ? static_cast<IUninstallView&>(silentView) : windowView;
    const UninstallRun run = RunUninstall({own, line.silent}, seams.files, seams.folders, system, seams.registry, view);
    if (run.removeSelf) StartSelfRemoval(own, seams.files, system);
    return run.code;
  });
  return ExitCodeNumber(code);
}
