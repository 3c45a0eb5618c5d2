#include <windows.h>
#include <shlobj.h>

#include "platform/shell_folders.h"

namespace setup {
namespace {

class ShellFoldersWin32 : public IShellFolders {
 public:
  std::optional<std::string> FolderPath(int csidl) override {
    LPITEMIDLIST items = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &items)) || items == nullptr)
      return std::nullopt;
    char buffer[MAX_PATH] = {};  // zeroed: a failed conversion leaves it empty
    const BOOL ok = ::SHGetPathFromIDListA(items, buffer);
    ::CoTaskMemFree(items);
    if (!ok) return std::nullopt;
    buffer[MAX_PATH - 1] = '\0';
    return std::string(buffer);
  }
};

}  // namespace

IShellFolders& SystemShellFolders() {
  static ShellFoldersWin32 shell;
  return shell;
}

}  // namespace setup
