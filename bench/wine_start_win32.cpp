// The benchmark's measure of what a windowed program costs under wine before it does any work:
// it loads the system libraries the setup loads, opens (hidden) and closes one window, and ends
// with 0. Its peak memory is the "wine start-up" figure beside which the install's peak is judged.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  HMODULE comctl = LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (comctl == nullptr) return 1;
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  auto init = reinterpret_cast<InitFn>(GetProcAddress(comctl, "InitCommonControlsEx"));
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_WIN95_CLASSES};
  if (init == nullptr || !init(&controls)) return 2;
  if (FAILED(CoInitialize(nullptr))) return 3;
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.lpszClassName = L"WineStartProbe";
  if (RegisterClassW(&wc) == 0) return 4;
  HWND window = CreateWindowExW(0, wc.lpszClassName, L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 5;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  DestroyWindow(window);
  CoUninitialize();
  return 0;
}
