// The real services of the main window: the package resource, the wait window, the extraction
// worker, the message box and the install actions of this platform.
#include "actions/launch.h"
#include "actions/registration.h"
#include "envcheck/wait_form.h"
#include "package/load_package.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/registry.h"
#include "ui/main_form.h"
#include "ui/msg_box.h"

#ifndef SETUP_AGREEMENT_URL
#define SETUP_AGREEMENT_URL ""
#endif

namespace setup {

TMainFormServices TMainFormServices::System() {
  TMainFormServices s{.shell = &SystemMainFormShell(), .seams = ActionSeams::System()};
  s.loadPackage = [] { return LoadPackage(); };
  s.runWaitWindow = [](TForm& owner, InstallSession& session, WaitMode mode) { RunWaitWindow(&owner, session, mode); };
  s.startWorker = [](InstallSession& session, std::unique_ptr<TMemoryStream> package, IDecodeView& view) {
    new TDecodeThread(session, std::move(package), view);
  };
  s.msgBox = [](const std::u16string& text, const std::u16string& caption, MsgBoxKind kind) {
    return MsgBoxEx(text, caption, kind);
  };
  s.installActions = [](ActionContext& context) { InstallActions(context); };
  s.saveUninstallData = [](const InstallSession& session) { SaveUninstallData(session, SystemFileSystem()); };
  s.writeUninstallInfo = [](const InstallSession& session) { WriteUninstallInfo(session, SystemRegistry()); };
  s.doWinExec = [](ActionContext& context, const std::u16string& arguments) { DoWinExec(context, arguments); };
  s.agreementUrl = FromUtf8(SETUP_AGREEMENT_URL);
  return s;
}

}  // namespace setup
