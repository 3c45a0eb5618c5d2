// Folder macros of the install command fields (the table is in session/folder_macros.h).
//
// ExpandPathMacro works on a path whose first component may be a macro ("$InstallDir\QnMgr.exe");
// ReplacePathMacros works on free text (registry data, program parameters) and replaces the first
// occurrence of each of five macros wherever it stands. `installPath` is the session's
// InstallPath (it ends with a backslash).
#pragma once

#include <string>
#include <string_view>

#include "platform/shell_folders.h"

namespace setup {

// First component (text before the first backslash, or all of it) looked up exactly:
//   "$InstallDir"   installPath (ends with a backslash)   "$Desktop"      CSIDL 16
//   "$Common Files" CSIDL 43     "$Fonts"   CSIDL 20       "$Programs"     CSIDL 23
//   "$Program Files" CSIDL 38    "$System32" CSIDL 37      "$Windows"      CSIDL 36
//   "$Quick Launch" the user's application-data folder (CSIDL 26) followed by
//                   "\Microsoft\Internet Explorer\Quick Launch\"
// The folder and the remainder (which keeps its leading backslash) are joined as they are, so
// "$InstallDir\a.exe" gives the install folder, two backslashes, "a.exe". A first component that
// does not begin with "$" leaves the text unchanged; an unknown "$" macro gives empty text.
std::u16string ExpandPathMacro(std::u16string_view text, const std::u16string& installPath, IShellFolders& folders);

// Replaces the first occurrence of "$InstallDir", "$Common Files", "$Program Files", "$System32"
// and "$Windows", in that order, by their folders (as above).
std::u16string ReplacePathMacros(std::u16string_view text, const std::u16string& installPath,
                                 IShellFolders& folders);

// A path field whose first component is empty (an empty field, or one that begins with a
// backslash) names no path: the command that needs it does nothing.
bool NamesNoPath(std::u16string_view field);

}  // namespace setup
