// The Windows side of file_io.h: final paths, with which a link that wine shows as a plain entry
// is told from a real child (Windows builds only).
#pragma once

#include <string>

#include "file_io.h"

namespace packtool {

// The full path of an open file or folder with every link resolved ("\\?\C:\..."); empty when
// unknown.
std::wstring FinalPathOf(void* handle);
// Whether `final` is the final path of the entry `name` in the folder whose final path is
// `folderFinal` (letter case aside).
bool IsFinalPathOfChild(const std::wstring& final, const std::wstring& folderFinal, const std::wstring& name);
}  // namespace packtool
