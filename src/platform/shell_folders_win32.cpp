#include <windows.h>
#include <shlobj.h>

#include "platform/shell_folders.h"
#include "platform/win32_handles.h"

namespace setup {
namespace {

class ShellFoldersWin32 : public IShellFolders {
 public:
  std::optional<std::string> FolderPath(int csidl) override {
    UniqueCoTaskMem<ITEMIDLIST> items;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, items.Put())) || !items) return std::nullopt;
    char buffer[MAX_PATH] = {};  // zeroed: a failed conversion leaves it empty
    if (!::SHGetPathFromIDListA(items.Get(), buffer)) return std::nullopt;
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
