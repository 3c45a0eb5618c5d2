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

// Bytes kept free on the target drive beyond the files (5 MiB): room for the settings file, the
// manifest and what is written while the run pauses between files.
constexpr uint64_t kSpareBytes = 5242880;
// Cluster size counted with when the disk does not tell its own, in bytes.
constexpr uint32_t kAssumedClusterBytes = 4096;
// Buffer of the full-path query, in UTF-16 units (MAX_PATH).
constexpr uint32_t kFullPathBuffer = 260;
// Longest path of a file the setup writes, in UTF-16 units with the terminating NUL (MAX_PATH):
// beyond it the uninstall entry and the uninstaller cannot reach the file.
constexpr size_t kMaxPathUnits = 260;
// The longest name the run itself writes into the install folder ("Uninstall.dat").
constexpr size_t kOwnFileNameUnits = 13;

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
  NoSpace,       // the box is empty, or the files as the disk counts them + 5 MiB exceed its free bytes
  BadFolder,     // the folder is not one the setup can install into (UsableInstallFolder), or a
                 // file's path below it would exceed MAX_PATH
};

// What the checks are given.
struct InstallCheckInput {
  bool agreed = false;
  std::u16string text;                     // the folder as typed (or given by "/d=")
  std::optional<std::u16string> fullPath;  // its full form; nothing when it could not be had (the
                                           // query failed or needs more than kFullPathBuffer units)
  std::optional<uint64_t> freeBytes;       // the free bytes of its disk; nothing when unknown
  uint64_t needBytes = 0;                  // the files' bytes as the disk counts them (DiskBytes)
  size_t longestInstallName = 0;           // the longest file path below the install folder, in
                                           // UTF-16 units (FileTable::longestInstallName)
};

// In order: NoAgreement; an empty box is NoSpace (it names no disk); a folder that is not
// usable is BadFolder; then the space; then the length: the install folder the run would use
// (NormaliseInstallPath of the full form: the vendor folder added) followed by the longer of
// longestInstallName and kOwnFileNameUnits, plus the NUL, must fit kMaxPathUnits.
InstallCheck CheckInstall(const InstallCheckInput& input);

// A folder the setup can install into and register: the typed text is absolute ("X:\..." or
// "\\server\share..."; a relative folder would depend on the setup's current folder), and its
// full form is a drive path "X:\..." or a share "\\server\share\..." (not "\\?\" nor
// "\\.\", which the uninstaller cannot take back) whose every component below the root is a
// name Windows takes as it is (CheckNameComponent: no device name such as "CON").
bool UsableInstallFolder(const std::u16string& text, const std::u16string& fullPath);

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
