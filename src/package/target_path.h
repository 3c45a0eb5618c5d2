// Target paths of archive records: record names to full paths.
//
// Record names are templates: the first component (up to the first backslash) is either a folder
// macro of file names ("$InstallDir", "$Common Files", "$Fonts", "$Program Files", "$System32",
// "$Windows", compared exactly; session/folder_macros.h) or the start of an absolute path. The
// path helpers themselves (special folders, folder creation, folder part) are in platform/paths.h.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell_folders.h"

namespace setup {

// Full target path of a record name (ANSI, system code page):
//   "$InstallDir\rest"  -> installPath + rest (installPath ends with a backslash)
//   "$<folder>\rest"    -> GetFilePath(csidl) + "\" + rest for the other five macros
//   any other "$..."    -> empty text (the write of that file then fails, and so does the run)
//   anything else       -> the whole name unchanged
// A name without any backslash is outside the format and gives empty text as well.
std::u16string GetTargetPath(std::string_view name, const std::u16string& installPath, IShellFolders& shell);

}  // namespace setup
