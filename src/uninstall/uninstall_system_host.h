// Host side of the uninstaller's seam, for native tests: real files and folders under a host
// folder that stands for the drives ("C:\A\b" is <driveRoot>/C/A/b), an in-memory registry of key
// paths, and [Uninstall] commands that are recorded and answered as the test scripts them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "uninstall/uninstall_system.h"

namespace setup {

class HostUninstallSystem final : public IUninstallSystem {
 public:
  explicit HostUninstallSystem(std::string driveRoot) : driveRoot_(std::move(driveRoot)) {}

  // The host path of a Windows drive path (the same mapping the tests' file seam uses).
  std::string HostPath(const std::u16string& path) const;

  bool IsLink(const std::u16string& path) override;
  OsResult RemoveFolder(const std::u16string& path) override;
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& path) override;
  bool KeyExists(RegRoot root, const std::string& subKey) override;
  OsValue<bool> KeyIsEmpty(RegRoot root, const std::string& subKey) override;
  OsResult DeleteKey(RegRoot root, const std::string& subKey) override;
  OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) override;

  // A key with `values` values; its missing parents are created empty, as the registry does.
  void AddKey(RegRoot root, const std::string& subKey, int values = 0);
  // Key paths as added (original spelling) that still exist.
  std::vector<std::string> Keys(RegRoot root) const;

  std::vector<std::u16string> scheduledFolders;
  std::vector<std::string> commandsRun;
  // The outcome of a command, run when it is started (a command may change the files first).
  std::function<OsResult(const std::string& commandLine)> onCommand;

 private:
  using KeyId = std::pair<RegRoot, std::string>;  // lower-cased path
  struct Key {
    std::string spelling;
    int values = 0;
  };
  bool HasSubKeys(RegRoot root, const std::string& lowered) const;

  std::string driveRoot_;
  std::map<KeyId, Key> keys_;
};

}  // namespace setup
