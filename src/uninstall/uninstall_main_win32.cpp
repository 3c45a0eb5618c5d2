// Process entry of unstall.exe: builds the seams once and hands over to the start-up sequence,
// which runs either the uninstall (with its windows, or none with "/s") or, in the copy that the
// uninstaller leaves in the temporary folder, the end of the self-removal.
#include <windows.h>

#include <memory>
#include <optional>

#include "forms/application.h"
#include "platform/dll_search.h"
#include "platform/seams.h"
#include "uninstall/self_removal_win32.h"
#include "uninstall/uninstall_form.h"
#include "uninstall/uninstall_log.h"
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
    IUninstallView& shown = line.silent ? static_cast<IUninstallView&>(silentView) : windowView;
    // "/log=": a file that cannot be made leaves the run without a log, and nothing else.
    std::unique_ptr<TLogWriter> log;
    if (!line.logFile.empty()) {
      if (OsValue<std::unique_ptr<ILogFile>> file = CreateLogFile(line.logFile))
        log = std::make_unique<TLogWriter>(std::move(*file), seams.clock);
    }
    std::optional<LoggingUninstallView> logged;
    if (log) {
      log->Line(u"command line: \"" + line.parameters + u"\"; unattended: " + (line.silent ? u"yes" : u"no"));
      logged.emplace(shown, *log);
    }
    IUninstallView& view = logged ? static_cast<IUninstallView&>(*logged) : shown;
    const UninstallRun run =
        RunUninstall({own, line.silent}, seams.files, seams.folders, seams.processes, seams.registry, view);
    if (log) {
      for (const std::u16string& text : DescribeRemoval(run.report)) log->Line(text);
      log->Line(u"exit code: " + DescribeUninstallExitCode(run.code));
    }
    if (run.removeSelf) StartSelfRemoval(own, seams.files);
    return run.code;
  });
  return ExitCodeNumber(code);
}
