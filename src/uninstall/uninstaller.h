// One run of the uninstaller, window-free: reads the manifest next to the program, asks for
// confirmation (unless unattended), removes through the seams, deletes the manifest, and says
// how it ended. The program itself (uninstall_main_win32.cpp) adds the single-instance guard, the
// elevation, the windows and the removal of its own file (self_removal.h).
#pragma once

#include <string>

#include "platform/filesystem.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "texts/texts.h"
#include "uninstall/exit_code.h"
#include "uninstall/removal.h"

namespace setup {

// The uninstaller's title, question and messages (texts of the table); the items left follow
// kRemnantsText.
inline const char16_t* const kUninstallTitle = Text(TextId::UninstallTitle).c_str();
inline const char16_t* const kConfirmText = Text(TextId::UninstallConfirmQuestion).c_str();
inline const char16_t* const kNothingInstalledText = Text(TextId::NothingInstalledMessage).c_str();
inline const char16_t* const kManifestUnreadableText = Text(TextId::ManifestUnreadableMessage).c_str();
inline const char16_t* const kRemovedText = Text(TextId::RemovedMessage).c_str();
inline const char16_t* const kRemovedAtRestartText = Text(TextId::RemovedAtRestartMessage).c_str();
inline const char16_t* const kRemnantsText = Text(TextId::RemnantsMessage).c_str();

class IUninstallView : public IRemovalProgress {
 public:
  // The question with Yes and No; true for Yes.
  virtual bool Confirm(const std::u16string& text) = 0;
  // A message with OK; `warning` chooses the warning icon over the information icon.
  virtual void ShowMessage(const std::u16string& text, bool warning) = 0;
};

struct UninstallOptions {
  std::u16string ownProgram;  // full path of the running uninstaller; its folder is the install folder
  bool silent = false;        // "/s": no window, no question, no message
};

struct UninstallRun {
  UninstallExitCode code = UninstallExitCode::Removed;
  RemovalReport report;
  // The removal is complete enough that the uninstaller and the install folder should go too. When
  // files or keys remain, the manifest and the program stay so that a second run can retry.
  bool removeSelf = false;
};

// Texts of the remnants for the finish message: one line each, at most `limit` lines, then "...".
std::u16string DescribeRemnants(const RemovalReport& report, size_t limit);

// The exit code a finished removal ends with (the first that applies): FilesRemain, KeysRemain
// (a key or one of the product's values), EntriesRefused, RemovedAtRestart, Removed.
UninstallExitCode OutcomeOf(const RemovalReport& report);

// The registry goes through `registry`; the install record (session/install_record.h) beside the
// manifest, when there is one, decides what of it is the product's, and goes with the manifest.
UninstallRun RunUninstall(const UninstallOptions& options, IFileSystem& files, IShellFolders& shell,
                          IProcesses& processes, IRegistry& registry, IUninstallView& view);

}  // namespace setup
