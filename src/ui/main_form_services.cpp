// The setup's own wait window and message box behind the drivers' windows.
#include <atomic>
#include <memory>

#include "envcheck/wait_form.h"
#include "forms/application.h"
#include "forms/form.h"
#include "texts/texts.h"
#include "ui/msg_box.h"
#include "ui/window_services.h"

namespace setup {

// Either function may also be left empty in a hand-built object: Message and CheckEnvironment test
// for that before calling.
TWindowServices TWindowServices::Standard() {
  TWindowServices s;
  s.runWaitWindow = [](TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams,
                       const PostResultFn& postResult) { RunWaitWindow(&owner, session, mode, seams, postResult); };
  s.msgBox = [](const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                std::optional<uint32_t> closeAfterSeconds) { return MsgBoxEx(text, caption, kind, closeAfterSeconds); };
  s.agreementUrl = Text(TextId::AgreementUrl);
  return s;
}

void TWindowServices::Message(const std::u16string& text, RunMessage kind,
                              std::optional<uint32_t> closeAfterSeconds) const {
  // A visible stay-on-top form could cover the message box, so such forms are hidden first; they
  // are not shown again here.
  for (TForm* form : Application().Forms())
    if (form->StayOnTop && form->Visible()) form->Hide();
  // The box's answer is dropped, so this suits notices and not questions.
  if (msgBox) msgBox(text, Text(TextId::SetupTitle), kind == RunMessage::Error ? MB_ID2 : MB_ID1, closeAfterSeconds);
}

PackageResult TWindowServices::CheckEnvironment(TForm& owner, InstallSession& session, WaitMode mode,
                                                const Seams& seams) const {
  // Without a wait window no check runs, and the environment counts as accepted.
  if (!runWaitWindow) return PKG_OK;
  // Written by the check's worker before it ends, read here once the wait window has closed.
  auto found = std::make_shared<std::atomic<int32_t>>(static_cast<int32_t>(PKG_OK));
  // The callback holds its own share of the value, so a copy of it that outlives this call still
  // writes to valid memory.
  runWaitWindow(owner, session, mode, seams, [found](PackageResult code) { found->store(static_cast<int32_t>(code)); });
  // Still PKG_OK if no result was posted.
  return static_cast<PackageResult>(found->load());
}

}  // namespace setup
