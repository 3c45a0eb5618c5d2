// The machine's client UUID and hardware id, from the product's library "Tavicore.dll".
//
// The library exports `void __cdecl getVireoUUID(char*)` and `void __cdecl gethardid(char*)`;
// each fills a zeroed 80-byte buffer with ANSI text (empty: not available).
#pragma once

#include <string>

#include "platform/filesystem.h"
#include "platform/libraries.h"

namespace setup {

enum class HardwareIdStatus {
  Found = 0,
  NoLibrary = 1,   // the file does not exist
  LoadFailed = 2,  // the loader refused it
  Incomplete = 3,  // an export is missing or gave empty text
};

struct HardwareIdResult {
  HardwareIdStatus status = HardwareIdStatus::NoLibrary;
  std::u16string idText;  // Found: client UUID, "-", hardware id
  OsResult loadError;     // LoadFailed: why the loader refused the library
};

// Loads the library at `libraryPath` (absolute; passed to the loader as it is, in UTF-16, so a
// folder name outside the ANSI code page still loads), calls getVireoUUID then gethardid (each
// only when exported), and releases it.
HardwareIdResult ReadHardwareId(const std::u16string& libraryPath, IFileSystem& files, ILibraries& libraries);

}  // namespace setup
