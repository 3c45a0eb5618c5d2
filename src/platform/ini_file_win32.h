// The Windows file system's INI accessor (IFileSystem::OpenIniFile): the profile-string functions
// on the file, so the settings file is read and written exactly as the product and the system's
// own tools read and write it.
#pragma once

#include <memory>
#include <string>

#include "platform/ini_file.h"

namespace setup {

// Creating it touches no file.
std::unique_ptr<IIniFile> OpenProfileIniFile(const std::u16string& fileName);

}  // namespace setup
