// Library-loading seam: LoadLibraryA, GetProcAddress, FreeLibrary, and calls of exports of the
// form `void __cdecl f(char* buffer)` that fill a caller-owned buffer with ANSI text.
//
// SystemLibraries() uses the Win32 calls on Windows. On the host nothing can be loaded
// (HostLibraries answers from a table that tests fill, and ERROR_MOD_NOT_FOUND for any other path).
#pragma once

#include <memory>
#include <string>

#include "platform/os_result.h"

namespace setup {

// Size of the zeroed buffer handed to a text export; the export writes at most 79 characters
// and a NUL.
constexpr size_t kTextExportBufferSize = 80;

class ILoadedLibrary {
 public:
  virtual ~ILoadedLibrary() = default;  // FreeLibrary
  // GetProcAddress by name.
  virtual bool HasExport(const char* name) = 0;
  // Calls the export (which must exist) with a zeroed buffer of kTextExportBufferSize bytes and
  // returns its text up to the first NUL (never beyond the buffer). The export's result is ignored.
  virtual std::string CallTextExport(const char* name) = 0;
};

class ILibraries {
 public:
  virtual ~ILibraries() = default;
  // LoadLibraryA with the ANSI path; the loaded library (never null), or why it did not load.
  virtual OsValue<std::unique_ptr<ILoadedLibrary>> Load(const std::string& pathAnsi) = 0;
};

ILibraries& SystemLibraries();

}  // namespace setup
