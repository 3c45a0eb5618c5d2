// What the install actions work with: the install session, the main window's view of the
// progress and finish pages, the list of programs queued for the finish button, and the seams
// (one per kind of side effect) that the main window was given.
//
// The install actions are the main window's operations; they reach the window only through
// IInstallView, so they run the same against the real window, a headless view or a test fake.
// They run on the main thread, after a successful extraction, and expect the session's lists
// FileList, RegPathList, UninstallCmdList and CmdList to exist and its InstallPath to be set.
//
// The finish handler starts the queued programs with DoWinExec (launch.h), one ExecList entry
// after the other.
#pragma once

#include <string>

#include "base/string_list.h"
#include "platform/seams.h"
#include "session/install_session.h"

namespace setup {

class IInstallView {
 public:
  virtual ~IInstallView() = default;
  // Status label L_Info: set the caption and repaint it at once.
  virtual void SetStatus(const std::u16string& text) = 0;
  // ProgressBar1: raise the position by `delta` (the bar caps it at its maximum of 100).
  virtual void AdvanceProgress(int delta) = 0;
  // Let the window process its pending messages.
  virtual void ProcessMessages() = 0;
  // Tick CheckBox2 (the partner program) and make it visible.
  virtual void ShowPartnerOption() = 0;
  // Finish page: PanelC visible, PanelB hidden, CheckBox2 repainted when visible.
  virtual void ShowFinishPage() = 0;
  // Unattended mode ("/s").
  virtual bool IsSilent() const = 0;
  // The finish handler (btnComplatedClick): starts the queued programs and ends the installer.
  virtual void Finish() = 0;
  // One line of the command list was carried out; `ok` false when it failed inside.
  virtual void CommandCarriedOut(const std::u16string& line, bool ok) {
    (void)line;
    (void)ok;
  }
};

struct ActionContext {
  InstallSession& session;
  IInstallView& view;
  // Argument texts of the WINEXEC lines, in list order; owned by the main window.
  TStringList& execList;
  Seams seams;
};

}  // namespace setup
