// The shell32 functions that the setup calls, bound at their first use from the system folder's
// shell32.dll (LoadSystemLibrary) instead of the import table. Imported, shell32 would be loaded
// at process start, before the entry narrows the DLL search, and what it needs in turn (shlwapi
// needs shcore, which is no KnownDLL before Windows 10) would be searched for beside the setup.
// Same signatures and results as the functions they stand for; when shell32 or the function
// cannot be found, each fails as its namesake does, with the thread's last error set to the
// loader's reason. Windows builds only.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

namespace setup::shell32 {

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info);
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show);
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info);
BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE items, LPWSTR path);
BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE items, LPSTR path);
HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* items);
BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data);

}  // namespace setup::shell32

#endif  // _WIN32
