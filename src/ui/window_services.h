// The windows that the drivers of a run show besides their own: the environment check's wait
// window and the skinned message box, and the agreement page's address. Tests replace them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "envcheck/env_check.h"
#include "package/package.h"
#include "platform/seams.h"
#include "run/run_driver.h"
#include "session/install_session.h"
#include "ui/msg_box.h"

namespace setup {

class TForm;

struct TWindowServices {
  // Creates the wait window over `owner` in `mode` on `session`, shows it modally and destroys
  // it; the check's result (a package without its mark) is handed to `postResult` on the check's
  // worker before the window closes.
  std::function<void(TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams,
                     const PostResultFn& postResult)>
      runWaitWindow;
  // The skinned message box; returns the answer. With `closeAfterSeconds` it closes by itself
  // (MsgBoxEx).
  std::function<MsgBoxAnswer(const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                             std::optional<uint32_t> closeAfterSeconds)>
      msgBox;
  // Address of the licence agreement page.
  std::u16string agreementUrl;

  // The setup's own wait window and message box, and the build's agreement address.
  static TWindowServices Standard();

  // What both drivers of a run that have windows do with the run's requests:
  // a message in the message box (OK; the error kind for an error), with the setup's title, once
  // every window that stays on top of the others (the wait window) is hidden, as it would cover it;
  // with `closeAfterSeconds` the box closes by itself after them (a run nobody attends);
  void Message(const std::u16string& text, RunMessage kind,
               std::optional<uint32_t> closeAfterSeconds = std::nullopt) const;
  // the environment check in the wait window over `owner`, with the package result the check
  // reported (PKG_OK when none; no wait window given: no check).
  PackageResult CheckEnvironment(TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams) const;
};

}  // namespace setup
