#include "startup/application_entry.h"

#include "forms/application.h"
#include "startup/startup.h"
#include "startup/temporary_main_window.h"

namespace setup {

int RunApplication() {
  TApplication& application = Application();
  application.Initialize();
  // The application's own window, not the main form, carries the task-bar button.
  application.MainFormOnTaskBar = false;
  application.SetTitle(kSetupTitle);
  // The first form created is the main form; its creation handler may end the application.
  application.CreateForm<TTemporaryMainForm>();
  application.Run();
  return 0;
}

}  // namespace setup
