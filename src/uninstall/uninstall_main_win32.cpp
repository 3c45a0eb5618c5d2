// Process entry of unstall.exe: builds the seams once and hands over to the start-up sequence,
// which runs either the uninstall (with its windows, or none with "/s") or, in the copy that the
// uninstaller leaves in the temporary folder, the end of the self-removal.
#include <windows.h>

#include "forms/application.h"
#include "platform/dll_search.h"
#include "platform/seams.h"
#include "uninstall/self_removal_win32.h"
#include "uninstall/uninstall_form.h"
#include "uninstall/uninstall_startup.h"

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
  const LaunchSeams launch{SystemInfo(), SystemWindowsShell(), seams.clock};
  const UninstallExitCode code = RunUninstallStartup(launch, [&](const UninstallCommandLine& line) {
    if (line.finish) {
      RunFinisher(*line.finish, seams);
      return UninstallExitCode::Removed;
    }
    const std::u16string own = SystemInfo().OwnModulePath();
    TApplication& app = Application();
    app.Initialize();
    app.SetTitle(kUninstallTitle);
    SilentView silentView;
    TUninstallView windowView;
    IUninstallView& view = line.silent ? static_cast<IUninstallView&>(silentView) : windowView;
    const UninstallRun run =
        RunUninstall({own, line.silent}, seams.files, seams.folders, seams.processes, seams.registry, view);
    if (run.removeSelf) StartSelfRemoval(own, seams.files);
    return run.code;
  });
  return ExitCodeNumber(code);
}
