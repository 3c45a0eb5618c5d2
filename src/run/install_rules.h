// The rules of an install run that need no window: folder normalisation,
// the install checks, the answer to an earlier installation and the reaction to the worker's
// result. TInstallRun (install_run.h) applies them; native tests drive them directly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cmdline/setup_switches.h"
#include "package/package.h"
#include "session/exit_code.h"
#include "session/install_session.h"
#include "session/install_state.h"

namespace setup {

// Title of every message box of the setup, and the main window's caption.
extern const char16_t* const kMessageTitle;

// Bytes kept free on the target drive beyond the package's unpacked size (5 MiB).
constexpr uint64_t kSpareBytes = 5242880;
// Buffer of the full-path query, in UTF-16 units (MAX_PATH).
constexpr uint32_t kFullPathBuffer = 260;

// The vendor folder appended to an install folder that does not already end with it.
extern const char16_t* const kVendorFolder;


// Install folder from a chosen folder (never empty): a trailing backslash ensured, and the vendor
// folder plus a backslash appended unless the last component already is the vendor folder (in
// any letter case). "D:\Apps" and "D:\Apps\" give "D:\Apps\Corbelwick\".
std::u16string NormaliseInstallPath(const std::u16string& folder);

// Install folder at start-up: the "/d=" folder with a trailing backslash, or else the Program
// Files folder (without trailing backslash) followed by "\Corbelwick\".
std::u16string DefaultInstallPath(const std::u16string& sCmdPath, const std::u16string& programFiles);

// The install button's checks, in the order they run; the first failure wins.
enum class InstallCheck {
  Ok,
  NoAgreement,   // the agreement box is not ticked
  NoSpace,       // needed + 5 MiB exceeds the free bytes last computed
  BadFolder,     // the folder has no full form, or it does not fit the 260-unit buffer
};

// `fullPath` is the full form of the edit box's text, or nothing when it could not be had (the
// query failed or the full form needs more than kFullPathBuffer units with its NUL).
InstallCheck CheckInstall(bool agreed, uint64_t needSize, uint64_t freeSize,
                          const std::optional<std::u16string>& fullPath);

// Message of a failed check; null for Ok.
const char16_t* InstallCheckMessage(InstallCheck check);
// Exit code of a run that ends on a failed check (Installed for Ok).
SetupExitCode InstallCheckExitCode(InstallCheck check);

// What the free-space query is given for the folder text of the edit box: the root of its drive
// with a trailing backslash ("C:\", "\\server\share\": a share is only known by its root),
// or empty when the text names no drive.
std::u16string FreeSpaceRoot(const std::u16string& folder);

// What the setup does with the earlier installation that the environment check reported.
enum class EarlierInstall {
  None,      // INSTALL_NONE: fresh installation
  Ask,       // INSTALL_OLDER or INSTALL_SAME, interactive: ask the Yes/No question of EarlierInstallMessage
  Proceed,   // INSTALL_OLDER or INSTALL_SAME, unattended: go on without asking
  Refuse,    // INSTALL_NEWER: show EarlierInstallMessage and end, also unattended
};
EarlierInstall DecideEarlierInstall(InstallState iCode, bool bSilent);
// Question (INSTALL_OLDER, INSTALL_SAME) or refusal (INSTALL_NEWER) text; null otherwise.
const char16_t* EarlierInstallMessage(InstallState iCode);

// Which request starts the extraction worker. With an earlier installation the automatic start
// into its folder is the one honoured, also unattended, so the install button is not run then:
// exactly one worker ever starts.
enum class StartRequest { InstallButton, AutomaticStart };
StartRequest ChooseStartRequest(InstallState iCode);

// Reaction to the worker's result code.
struct ResultReaction {
  bool success = false;                  // PKG_DONE: install actions, manifest, uninstall entry
  const char16_t* message = nullptr;     // failure text, shown with the error kind
  SetupExitCode exitCode = SetupExitCode::Installed;  // of a failure, which ends the run
};
ResultReaction ReactToResult(PackageResult code);

// The whole message of a failed worker result: the reaction's message; for a failed write, the
// file and its error code on lines of their own; then, when the undoing left some changes in
// place, the list of them.
std::u16string WorkerFailureMessage(const ResultReaction& reaction, const std::optional<FileFailure>& failedWrite,
                                    const std::vector<FileFailure>& notRestored);

// Message texts.
extern const char16_t* const kNoPackageMessage;

}  // namespace setup
