// The setup's own parts behind the main window: the package resource, the wait window, the
// extraction worker, the message box and the install actions. The seams come from the window.
#include "actions/launch.h"
#include "actions/registration.h"
#include "envcheck/wait_form.h"
#include "package/load_package.h"
#include "platform/codepage.h"
#include "ui/main_form.h"
#include "ui/msg_box.h"

#ifndef SETUP_AGREEMENT_URL
#define SETUP_AGREEMENT_URL ""
#endif

namespace setup {

TMainFormServices TMainFormServices::Standard() {
  TMainFormServices s;
  s.loadPackage = [] { return LoadPackage(); };
  s.runWaitWindow = [](TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams) {
    RunWaitWindow(&owner, session, mode, seams);
  };
  s.startWorker = [](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                     const Seams& seams) -> std::unique_ptr<TThread> {
    return std::make_unique<TDecodeThread>(session, std::move(package), view, seams, TDecodeThread::Owner::Caller);
  };
  s.msgBox = [](const std::u16string& text, const std::u16string& caption, MsgBoxKind kind) {
    return MsgBoxEx(text, caption, kind);
  };
  s.installActions = [](ActionContext& context) { InstallActions(context); };
  s.saveUninstallData = [](const InstallSession& session, const Seams& seams) {
    SaveUninstallData(session, seams.files);
  };
  s.writeUninstallInfo = [](const InstallSession& session, const Seams& seams) {
    WriteUninstallInfo(session, seams.files, seams.registry);
  };
  s.doWinExec = [](ActionContext& context, const std::u16string& arguments) { DoWinExec(context, arguments); };
  s.agreementUrl = FromUtf8(SETUP_AGREEMENT_URL);
  return s;
}

}  // namespace setup
