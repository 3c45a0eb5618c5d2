// Path text in Windows form (backslash separators): special folders, folder creation, and the
// folder, drive and trailing-backslash parts of a path. The one place where the setup takes paths
// apart; the package's target paths, the install commands and the main window all use it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/filesystem.h"
#include "platform/shell_folders.h"

namespace setup {

// Path of a special folder by CSIDL number, without a trailing backslash; empty text when the
// shell cannot give it.
std::u16string GetFilePath(int csidl, IShellFolders& shell);

// Creates the folder `path` and every missing folder above it, walking from the drive root
// ("D:\" when the path holds ":\", else from its first character) one component at a time:
// each prefix that is not an existing folder is created. Failures are ignored.
void MakeDirEx(const std::u16string& path, IFileSystem& fs);

// The first entry on the way from `folder` down to `path` that is a link (IFileSystem::IsLink):
// each folder below `folder` and `path` itself, checked from the top while they exist. Empty
// text when there is none, or when `path` is not inside `folder` (a folder ending with a
// backslash; compared without regard to case). `folder` itself and what lies above it are not
// looked at: that is where the user chose to install.
std::u16string FirstLinkBelow(const std::u16string& folder, const std::u16string& path, IFileSystem& fs);
// MakeDirEx for an install root: the topmost folder that it has to create is created with
// IFileSystem::CreateProtectedDir and the ones below it with CreateDir, so that they inherit its
// protection. Folders that exist are left as they are. The folder that was created protected,
// or empty when every folder existed or its creation failed.
std::u16string MakeProtectedDirEx(const std::u16string& path, IFileSystem& fs);


// Names tried for a file in use that must be moved aside: "<file>.tmp", then ".tmp1" up to
// ".tmp99". A taken name belongs to somebody else and is never replaced.
constexpr int kAsideNameAttempts = 100;

// Moves the file at `path` to the first free aside name. The name it now has, or the failure
// of the move (kErrorAlreadyExists when every name is taken).
OsValue<std::u16string> MoveAside(const std::u16string& path, IFileSystem& fs);

// The folder part of a path: the text up to its last backslash, without that backslash except
// for a drive root ("C:\a.txt" -> "C:\", "C:\A\b" -> "C:\A"); empty without a backslash.
std::u16string ExtractFileDir(const std::u16string& path);

// The drive part of a path: "C:" for a drive-letter path, "\\server\share" for a UNC path,
// empty otherwise.
std::u16string ExtractFileDrive(const std::u16string& path);

// Windows' rule for a full path (the Win32 file-system seam's IsAbsolutePath): an ASCII drive
// letter, ':' and a separator (backslash or '/'), or \\server\share with both names non-empty
// (the device forms \\?\ and \\.\ are not taken).
bool IsWindowsAbsolutePath(std::u16string_view path);

// The non-empty components between backslashes ("\\A\\\\B\\" gives "A", "B"), as views into `text`.
std::vector<std::u16string_view> PathComponents(std::u16string_view text);

// `folder` with one trailing backslash ensured ("" gives "\").
std::u16string IncludeTrailingBackslash(const std::u16string& folder);
// `folder` without its last character when that is a backslash (one only).
std::u16string ExcludeTrailingBackslash(const std::u16string& folder);

}  // namespace setup
