// The application icon on the setup's windows: the window classes that the form library
// registers (the task bar's application window, the forms) carry icon group 1 of the executable,
// at the large and at the small size, instead of the system's generic icon.
// Prints one line per finding; exit code 0 when all hold.
#include <windows.h>

#include <cstdio>

#include "forms/application.h"
#include "forms/gdi_win32.h"

using namespace setup;

namespace {

int failures = 0;

void Expect(bool ok, const char* what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
  if (!ok) ++failures;
}

// Width and height of an icon's colour bitmap.
SIZE IconSize(HICON icon) {
  SIZE size{0, 0};
  ICONINFO info{};
  if (icon == nullptr || !::GetIconInfo(icon, &info)) return size;
  BITMAP bm{};
  if (info.hbmColor && ::GetObjectW(info.hbmColor, sizeof(bm), &bm)) size = {bm.bmWidth, bm.bmHeight};
  if (info.hbmColor) ::DeleteObject(info.hbmColor);
  if (info.hbmMask) ::DeleteObject(info.hbmMask);
  return size;
}

}  // namespace

int main() {
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  Expect(::FindResourceW(inst, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14)) != nullptr,
         "the executable carries icon group 1");
  Application().Initialize();
  HWND wnd = static_cast<HWND>(Application().Handle());
  Expect(wnd != nullptr, "the application window exists");
  HICON big = reinterpret_cast<HICON>(::GetClassLongPtrW(wnd, GCLP_HICON));
  HICON small = reinterpret_cast<HICON>(::GetClassLongPtrW(wnd, GCLP_HICONSM));
  // Shared icons: loading group 1 again at the same size gives the same handle.
  Expect(big != nullptr && big == ::LoadIconW(inst, MAKEINTRESOURCEW(1)), "class icon is icon group 1");
  Expect(big != ::LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION)), "class icon is not the generic one");
  const int smallSide = ::GetSystemMetrics(SM_CXSMICON);
  Expect(small != nullptr &&
             small == ::LoadImageW(inst, MAKEINTRESOURCEW(1), IMAGE_ICON, smallSide, ::GetSystemMetrics(SM_CYSMICON), LR_SHARED),
         "small class icon is icon group 1 at the small size");
  const SIZE s = IconSize(small);
  Expect(s.cx == smallSide, "small icon has the small icon's width");
  // The forms' class (every window of the setup) has the same icons.
  WNDCLASSEXW form{};
  form.cbSize = sizeof(form);
  Expect(::GetClassInfoExW(inst, kFormClass, &form) && form.hIcon == big && form.hIconSm == small,
         "the forms' class has the same icons");
  return failures == 0 ? 0 : 1;
}
