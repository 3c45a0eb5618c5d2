/*
 * Turns a CSIDL into an ANSI path in two steps, first to an item list and then to text, through
 * the shell32 wrappers. UniqueCoTaskMem owns the list across each return.
 */
#include <windows.h>
#include <shlobj.h>

#include "platform/shell32_win32.h"
#include "platform/shell_folders.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class ShellFoldersWin32 : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int csidl) override {
    UniqueCoTaskMem<ITEMIDLIST> items;
    const OsResult located = FromHresult(shell32::SHGetSpecialFolderLocation(nullptr, csidl, items.Put()));
    if (!located) return located;
    // Covers a success code that came without a list.
    if (!items) return FailedWith(ERROR_PATH_NOT_FOUND);
    char buffer[MAX_PATH] = {};  // zeroed: a failed conversion leaves it empty
    // The call takes no buffer length; it expects room for MAX_PATH characters.
    if (!shell32::SHGetPathFromIDListA(items.Get(), buffer)) return FailedWith(ERROR_PATH_NOT_FOUND);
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
