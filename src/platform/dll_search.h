// Where the process looks for a DLL that is named without a folder. setup.exe runs elevated and is
// usually started from a Downloads folder that anybody can drop files into: a DLL there must never
// be loaded in place of the system's. Windows builds only.
#pragma once

#ifdef _WIN32

namespace setup {

enum class DllSearchRestriction {
  // SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32): names resolve in the system folder
  // only (Windows 8 and later, Windows 7 and Vista with KB2533623).
  SystemFolderOnly,
  // Without that call: SetDllDirectoryW(L"") takes the current folder out of the search order;
  // the executable's own folder stays, which only an import table of KnownDLLs keeps harmless.
  CurrentFolderRemoved,
  // Neither call was available or both failed.
  Unrestricted,
};

// The first act of the entry, before anything can load a library by name. The function is
// looked up in kernel32 at run time, so the setup still starts where it is missing.
DllSearchRestriction RestrictDllSearch();

}  // namespace setup

#endif  // _WIN32
