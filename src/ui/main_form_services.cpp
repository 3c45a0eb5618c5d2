// The setup's own wait window and message box behind the drivers' windows.
#include "envcheck/wait_form.h"
#include "texts/texts.h"
#include "ui/msg_box.h"
#include "ui/window_services.h"

namespace setup {

TWindowServices TWindowServices::Standard() {
  TWindowServices s;
  s.runWaitWindow = [](TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams,
                       const PostResultFn& postResult) { RunWaitWindow(&owner, session, mode, seams, postResult); };
  s.msgBox = [](const std::u16string& text, const std::u16string& caption, MsgBoxKind kind) {
    return MsgBoxEx(text, caption, kind);
  };
  s.agreementUrl = Text(TextId::AgreementUrl);
  return s;
}

}  // namespace setup
