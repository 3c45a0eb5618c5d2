// Library-loading seam: LoadLibraryExW, GetProcAddress, FreeLibrary, and calls of exports of the
// form `void __cdecl f(char* buffer)` that fill a caller-owned buffer with ANSI text.
//
// No library is ever found by a search that includes the setup's own folder or the current one:
// the setup runs elevated from folders that other users and downloads can write to.
//
// SystemLibraries() uses the Win32 calls on Windows. On the host nothing can be loaded
// (HostLibraries answers from a table that tests fill, and ERROR_MOD_NOT_FOUND for any other path).
#pragma once

#include <memory>
#include <string>

#include "platform/os_result.h"

#ifdef _WIN32
#include <windows.h>
#endif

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
  // LoadLibraryExW(fullPath, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32): the
  // library at this absolute path, the DLLs it needs from its own folder or the system folder.
  // The path is passed as UTF-16 text, unchanged. The loaded library (never null), or why it
  // did not load (ERROR_INVALID_PARAMETER for a relative path).
  virtual OsValue<std::unique_ptr<ILoadedLibrary>> Load(const std::u16string& fullPath) = 0;
};

ILibraries& SystemLibraries();

#ifdef _WIN32
// A library of Windows that is not one of the KnownDLLs, by its file name ("comctl32.dll"): from
// the system folder only (LOAD_LIBRARY_SEARCH_SYSTEM32; the side-by-side version that the
// manifest names still applies). Where the search flags are unknown (Windows 7 or Vista without
// KB2533623) the system folder's full path is loaded instead. Null when it does not load.
HMODULE LoadSystemLibrary(const wchar_t* fileName);
#endif

}  // namespace setup
