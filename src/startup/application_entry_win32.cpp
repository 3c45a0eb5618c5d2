#include "startup/application_entry.h"

#include <memory>

#include "cmdline/setup_switches.h"
#include "forms/application.h"
#include "platform/log_file.h"
#include "platform/volumes.h"
#include "run/install_run.h"
#include "run/run_log.h"
#include "session/exit_code.h"
#include "session/install_session.h"
#include "startup/startup.h"
#include "ui/main_form.h"
#include "ui/unattended_run.h"
#include "ui/window_services.h"

namespace setup {

// One install run, driven by the main window, or unattended ("/s") by a driver that shows no page.
// Either may end the run during its creation (no package, a declined question, a newer installed
// version); otherwise the loop runs until the run ends the application.
int RunApplication(const std::u16string& sParam, const Seams& seams) {
  TApplication& app = Application();
  app.Initialize();
  app.SetTitle(kSetupTitle);
  auto session = std::make_unique<InstallSession>();
  session->sParam = sParam;
  const SetupCommandLine options = ParseSetupCommandLine(sParam);
  // "/log=": a file that cannot be made leaves the run without a log, and nothing else. Made
  // before the run, so it outlives every step the run and its worker report.
  std::unique_ptr<TLogWriter> log;
  if (!options.logFile.empty()) {
    if (OsValue<std::unique_ptr<ILogFile>> file = CreateLogFile(options.logFile))
      log = std::make_unique<TLogWriter>(std::move(*file), seams.clock);
  }
  // An unexpected failure ends the run with InternalError; unattended nobody could close its box,
  // so it is only logged.
  app.OnException = [&log, silent = options.bSilent](const std::u16string& message) {
    if (log) log->Line(u"unexpected failure: " + message);
    if (!silent) ShowFailure(SystemWindowsShell(), message);
  };
  TInstallRun run(std::move(session), seams, SystemVolumes(), RunServices::Standard());
  if (log) run.AddListener(LogListener(*log));
  SetupExitCode code = SetupExitCode::Cancelled;
  if (run.Options().bSilent) {
    auto driver = std::make_unique<TUnattendedRun>(run, TWindowServices::Standard());
    app.SetMainForm(driver.get());
    while (!app.Terminated() && app.HandleOneMessage()) {
    }
    app.SetMainForm(nullptr);
    driver.reset();  // waits for a worker that is still running
  } else {
    auto form = std::make_unique<TMainForm>(run, SystemMainFormShell(), TWindowServices::Standard());
    app.SetMainForm(form.get());
    if (!app.Terminated()) app.Run();
    app.SetMainForm(nullptr);
    form.reset();  // waits for a worker that is still running
  }
  code = app.ExceptionCount() > 0 ? SetupExitCode::InternalError : run.ExitCode();
  if (log) log->Line(u"exit code: " + DescribeExitCode(code));
  return ToExitCode(code);
}

}  // namespace setup
