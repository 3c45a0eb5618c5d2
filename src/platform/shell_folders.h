// Special folders by CSIDL number (SHGetSpecialFolderLocation + SHGetPathFromIDListA).
//
// SystemShellFolders() asks the shell on Windows. On the host it is a HostShellFolders with no
// folder at all; tests make their own and fill it.
#pragma once

#include <string>

#include "platform/os_result.h"

namespace setup {

constexpr int kCsidlDesktopDirectory = 16;
constexpr int kCsidlFonts = 20;
constexpr int kCsidlCommonPrograms = 23;
constexpr int kCsidlAppData = 26;  // the user's roaming application data
constexpr int kCsidlWindows = 36;
constexpr int kCsidlSystem = 37;
constexpr int kCsidlProgramFiles = 38;
constexpr int kCsidlProgramFilesCommon = 43;

class IShellFolders {
 public:
  virtual ~IShellFolders() = default;
  // The folder's path as the shell's ANSI text (no trailing backslash). A failed
  // SHGetSpecialFolderLocation gives the Win32 code inside its HRESULT; a folder without a
  // file-system path gives ERROR_PATH_NOT_FOUND.
  virtual OsValue<std::string> FolderPath(int csidl) = 0;
};

IShellFolders& SystemShellFolders();

}  // namespace setup
