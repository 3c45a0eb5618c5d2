// A DLL that only tells that it was loaded: on process attach it appends one line, the path it
// was loaded from, to C:\planted.log. Copies of it under the names of system DLLs are placed
// beside setup.exe; a line in the log means the setup (or a DLL it loaded) took one of them.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH * 2] = {};
  const DWORD n = ::GetModuleFileNameW(self, path, MAX_PATH * 2 - 2);
  path[n] = L'\r';
  path[n + 1] = L'\n';
  const HANDLE log = ::CreateFileW(L"C:\\planted.log", FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    ::WriteFile(log, path, (n + 2) * sizeof(wchar_t), &written, nullptr);
    ::CloseHandle(log);
  }
  return TRUE;
}

// An entry for rundll32, which the test uses to show that the marker works when it is loaded.
extern "C" __declspec(dllexport) void CALLBACK Probe(HWND, HINSTANCE, LPSTR, int) {}
