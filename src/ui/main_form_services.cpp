// The setup's own wait window and message box behind the drivers' windows.
#include "envcheck/wait_form.h"
#include "platform/codepage.h"
#include "ui/msg_box.h"
#include "ui/window_services.h"

#ifndef SETUP_AGREEMENT_URL
#define SETUP_AGREEMENT_URL ""
#endif

namespace setup {

TWindowServices TWindowServices::Standard() {
  TWindowServices s;
  s.runWaitWindow = [](TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams,
                       const PostResultFn& postResult) { RunWaitWindow(&owner, session, mode, seams, postResult); };
  s.msgBox = [](const std::u16string& text, const std::u16string& caption, MsgBoxKind kind) {
    return MsgBoxEx(text, caption, kind);
  };
  s.agreementUrl = FromUtf8(SETUP_AGREEMENT_URL);
  return s;
}

}  // namespace setup
