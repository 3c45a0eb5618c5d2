#include "startup/application_entry.h"

#include <memory>

#include "forms/application.h"
#include "platform/volumes.h"
#include "run/install_run.h"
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
  app.OnException = [](const std::u16string& message) { ShowFailure(SystemWindowsShell(), message); };
  auto session = std::make_unique<InstallSession>();
  session->sParam = sParam;
  TInstallRun run(std::move(session), seams, SystemVolumes(), RunServices::Standard());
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
  code = run.ExitCode();
  return ToExitCode(app.ExceptionCount() > 0 ? SetupExitCode::InternalError : code);
}

}  // namespace setup
