// The main window's shell on Windows: a view of the system's Windows shell (platform/
// windows_shell.h) that names the application's and the form's windows.
#include "ui/main_form_shell.h"

#include "forms/application.h"
#include "forms/form.h"
#include "platform/windows_shell.h"
#include "ui/install_flow.h"

namespace setup {
namespace {

class Win32MainFormShell : public IMainFormShell {
 public:
  std::optional<std::u16string> BrowseForFolder(const std::u16string& prompt) override {
    return shell_.BrowseForFolder(prompt, Application().Handle());
  }
  OsResult OpenUrl(const std::string& addressAnsi) override { return shell_.OpenUrl(addressAnsi); }
  OsResult AddTrayIcon(TForm& form, const std::string& tipAnsi) override {
    return shell_.AddTrayIcon(form.Handle(), WM_TRAY_NOTIFY, tipAnsi);
  }
  OsResult RemoveTrayIcon(TForm& form) override { return shell_.RemoveTrayIcon(form.Handle()); }
  char16_t DecimalSeparator() override { return shell_.DecimalSeparator(); }

 private:
  IWindowsShell& shell_ = SystemWindowsShell();
};

}  // namespace

IMainFormShell& SystemMainFormShell() {
  static Win32MainFormShell shell;
  return shell;
}

}  // namespace setup
