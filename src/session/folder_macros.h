// The folder macros of a package: names that stand for a folder of this installation or of the
// system, at the start of an archive record's name ("$InstallDir\QnMgr.exe") and in the fields of
// the install commands. One table serves every use; each use knows its own subset of it:
//
//   macro            folder                          file names  command paths  command text
//   "$InstallDir"    the install folder (InstallPath)     x            x             x
//   "$Common Files"  CSIDL 43                             x            x             x
//   "$Fonts"         CSIDL 20                             x            x
//   "$Program Files" CSIDL 38                             x            x             x
//   "$System32"      CSIDL 37                             x            x             x
//   "$Windows"       CSIDL 36                             x            x             x
//   "$Desktop"       CSIDL 16                                          x
//   "$Programs"      CSIDL 23                                          x
//   "$Quick Launch"  CSIDL 26 + "\Microsoft\Internet Explorer\Quick Launch\"  x
//
// Names are compared exactly (letter case included). How a folder is joined to the rest of the
// text is up to each use (GetTargetPath, ExpandPathMacro, ReplacePathMacros).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/shell_folders.h"

namespace setup {

enum class MacroUse : unsigned {
  FileName = 1,     // first component of an archive record's name
  CommandPath = 2,  // first component of a path field of an install command
  CommandText = 4,  // anywhere in free text of an install command (registry data, parameters)
};

// The csidl of the install folder's macro: not a special folder of the shell.
constexpr int kInstallFolderMacro = -1;

struct FolderMacro {
  std::u16string_view name;
  int csidl;                   // kInstallFolderMacro, or the special folder's CSIDL
  std::u16string_view suffix;  // appended to the special folder's path
  unsigned uses;               // MacroUse bits

  constexpr bool KnownTo(MacroUse use) const { return (uses & static_cast<unsigned>(use)) != 0; }
};

// The whole table, in the order in which text replacement tries the macros.
std::span<const FolderMacro> FolderMacros();

// The macro named exactly `name` that `use` knows; null for any other text.
const FolderMacro* FindFolderMacro(std::u16string_view name, MacroUse use);

// The folder a macro stands for: `installPath` as it is (it ends with a backslash) for
// "$InstallDir"; otherwise the special folder's path without a trailing backslash (empty when the
// shell cannot give it) followed by the macro's suffix.
std::u16string MacroFolder(const FolderMacro& macro, const std::u16string& installPath, IShellFolders& shell);

}  // namespace setup
