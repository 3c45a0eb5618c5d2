#include "platform/shell_folders.h"

namespace setup {
namespace {

class HostShellFoldersImpl : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int csidl) override {
    const auto it = HostShellFolders().find(csidl);
    if (it == HostShellFolders().end()) return FailedWith(kErrorInvalidParameter);
    return it->second;
  }
};

}  // namespace

std::map<int, std::string>& HostShellFolders() {
  static std::map<int, std::string> folders;
  return folders;
}

IShellFolders& SystemShellFolders() {
  static HostShellFoldersImpl shell;
  return shell;
}

}  // namespace setup
