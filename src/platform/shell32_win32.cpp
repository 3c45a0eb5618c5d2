#include "platform/shell32_win32.h"

#include "platform/libraries.h"

namespace setup::shell32 {
namespace {

// shell32.dll from the system folder, loaded once and kept for the process; null when it does
// not load (the thread's last error says why).
HMODULE Module() {
  static const HMODULE module = LoadSystemLibrary(L"shell32.dll");
  if (!module) ::SetLastError(ERROR_MOD_NOT_FOUND);
  return module;
}

// The export `name` as a pointer of type F, or null with ERROR_PROC_NOT_FOUND (or the loader's
// reason) as the last error.
template <typename F>
F Bind(const char* name) {
  const HMODULE module = Module();
  if (!module) return nullptr;
  const auto fn = reinterpret_cast<F>(reinterpret_cast<void*>(::GetProcAddress(module, name)));
  if (!fn) ::SetLastError(ERROR_PROC_NOT_FOUND);
  return fn;
}

}  // namespace

BOOL ShellExecuteExW(SHELLEXECUTEINFOW* info) {
  static const auto fn = Bind<decltype(&::ShellExecuteExW)>("ShellExecuteExW");
  return fn ? fn(info) : FALSE;
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show) {
  static const auto fn = Bind<decltype(&::ShellExecuteA)>("ShellExecuteA");
  // SE_ERR_DLLNOTFOUND is ShellExecute's own "a DLL it needs is missing".
  return fn ? fn(owner, verb, file, parameters, folder, show) : reinterpret_cast<HINSTANCE>(SE_ERR_DLLNOTFOUND);
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* info) {
  static const auto fn = Bind<decltype(&::SHBrowseForFolderW)>("SHBrowseForFolderW");
  return fn ? fn(info) : nullptr;
}

BOOL SHGetPathFromIDListW(PCIDLIST_ABSOLUTE items, LPWSTR path) {
  static const auto fn = Bind<decltype(&::SHGetPathFromIDListW)>("SHGetPathFromIDListW");
  return fn ? fn(items, path) : FALSE;
}

BOOL SHGetPathFromIDListA(PCIDLIST_ABSOLUTE items, LPSTR path) {
  static const auto fn = Bind<decltype(&::SHGetPathFromIDListA)>("SHGetPathFromIDListA");
  return fn ? fn(items, path) : FALSE;
}

HRESULT SHGetSpecialFolderLocation(HWND owner, int csidl, PIDLIST_ABSOLUTE* items) {
  static const auto fn = Bind<decltype(&::SHGetSpecialFolderLocation)>("SHGetSpecialFolderLocation");
  if (!fn) return HRESULT_FROM_WIN32(::GetLastError());
  return fn(owner, csidl, items);
}

BOOL Shell_NotifyIconA(DWORD message, NOTIFYICONDATAA* data) {
  static const auto fn = Bind<decltype(&::Shell_NotifyIconA)>("Shell_NotifyIconA");
  return fn ? fn(message, data) : FALSE;
}

}  // namespace setup::shell32
