// Target paths of archive records: record names to full paths, special folders by CSIDL, and
// folder creation.
//
// Record names are templates: the first component (up to the first backslash) is either a folder
// macro ("$InstallDir", "$Common Files", "$Fonts", "$Program Files", "$System32", "$Windows",
// compared exactly) or the start of an absolute path.
#pragma once

#include <string>
#include <string_view>

#include "platform/filesystem.h"
#include "platform/shell_folders.h"

namespace setup {

// Path of a special folder by CSIDL number, without a trailing backslash; empty text when the
// shell cannot give it.
std::u16string GetFilePath(int csidl, IShellFolders& shell = SystemShellFolders());

// Full target path of a record name (ANSI, system code page):
//   "$InstallDir\rest"  -> InstallPath + rest (InstallPath ends with a backslash)
//   "$<folder>\rest"    -> GetFilePath(csidl) + "\" + rest for the other five macros
//   any other "$..."    -> empty text (the write of that file then fails and is skipped)
//   anything else       -> the whole name unchanged
// A name without any backslash is outside the format and gives empty text as well.
// `installPath` defaults to the shared InstallPath.
std::u16string GetTargetPath(std::string_view name, IShellFolders& shell = SystemShellFolders());
std::u16string GetTargetPath(std::string_view name, const std::u16string& installPath, IShellFolders& shell);

// Creates the folder `path` and every missing folder above it, walking from the drive root
// ("D:\" when the path holds ":\", else from its first character) one component at a time:
// each prefix that is not an existing folder is created. Failures are ignored.
void MakeDirEx(const std::u16string& path, IFileSystem& fs = SystemFileSystem());

// The folder part of a path: the text up to its last backslash, without that backslash except
// for a drive root ("C:\a.txt" -> "C:\", "C:\A\b" -> "C:\A"); empty without a backslash.
std::u16string ExtractFileDir(const std::u16string& path);

}  // namespace setup
