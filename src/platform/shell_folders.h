// Special folders by CSIDL number (SHGetSpecialFolderLocation + SHGetPathFromIDListA).
//
// SystemShellFolders() asks the shell on Windows. On the host it answers from a folder map that
// tests fill (HostShellFolders), and nothing for a CSIDL not in the map.
#pragma once

#include <map>
#include <optional>
#include <string>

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
  // The folder's path as the shell's ANSI text (no trailing backslash), or nothing on failure.
  virtual std::optional<std::string> FolderPath(int csidl) = 0;
};

IShellFolders& SystemShellFolders();

#ifndef _WIN32
// Host builds: the folder map SystemShellFolders() answers from (CSIDL -> ANSI path without a
// trailing backslash). Empty at start; tests fill it before use and clear it afterwards.
std::map<int, std::string>& HostShellFolders();
#endif

}  // namespace setup
