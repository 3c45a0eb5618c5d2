// One run of the uninstaller, window-free: reads the manifest next to the program, asks for
// confirmation (unless unattended), removes through the seams, deletes the manifest, and says
// how it ended. The program itself (uninstall_main_win32.cpp) adds the single-instance guard, the
// elevation, the windows and the removal of its own file (self_removal.h).
#pragma once

#include <string>

#include "platform/filesystem.h"
#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "uninstall/exit_code.h"
#include "uninstall/removal.h"
#include "uninstall/uninstall_system.h"

namespace setup {

inline constexpr char16_t kUninstallTitle[] = u"Ostravin卸载程序";
inline constexpr char16_t kConfirmText[] = u"您确定要完全移除Ostravin及其所有组件吗?";
inline constexpr char16_t kNothingInstalledText[] = u"没有找到Ostravin的安装信息, 无需卸载。";
inline constexpr char16_t kManifestUnreadableText[] = u"无法读取卸载信息文件Uninstall.dat, 没有删除任何文件。";
inline constexpr char16_t kRemovedText[] = u"Ostravin已成功从您的计算机中移除。";
inline constexpr char16_t kRemovedAtRestartText[] = u"Ostravin已移除, 部分正在使用的文件将在重新启动计算机后删除。";
inline constexpr char16_t kRemnantsText[] = u"Ostravin已移除, 但以下项目没有删除:";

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
                          IUninstallSystem& system, IRegistry& registry, IUninstallView& view);

}  // namespace setup
