#include "startup/application_entry.h"

#include <memory>

#include "forms/application.h"
#include "session/exit_code.h"
#include "session/install_session.h"
#include "startup/startup.h"
#include "startup/startup_system.h"
#include "ui/main_form.h"

namespace setup {

// The main window runs the whole installation. Its creation handler may already end the setup
// (no package, a declined question, a newer installed version); unattended, the window is never
// shown and the loop runs until the install ends it.
int RunApplication(const std::u16string& sParam, const Seams& seams) {
  TApplication& app = Application();
  app.Initialize();
  app.SetTitle(kSetupTitle);
  app.OnException = [](const std::u16string& message) { ShowFailure(StartupSystemWin32(), message); };
  auto session = std::make_unique<InstallSession>();
  session->sParam = sParam;
  auto form =
      std::make_unique<TMainForm>(std::move(session), seams, SystemMainFormShell(), TMainFormServices::Standard());
  app.SetMainForm(form.get());
  if (!app.Terminated()) {
    if (form->bSilent) {
      while (!app.Terminated() && app.HandleOneMessage()) {
      }
    } else {
      app.Run();
    }
  }
  app.SetMainForm(nullptr);
  const SetupExitCode code = form->ExitCode();
  form.reset();  // waits for a worker that is still running
  return ToExitCode(app.ExceptionCount() > 0 ? SetupExitCode::InternalError : code);
}

}  // namespace setup
