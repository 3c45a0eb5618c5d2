#include "startup/temporary_main_window.h"

#include <windows.h>

#include <memory>

#include "package/load_package.h"
#include "package/package.h"
#include "platform/text.h"
#include "startup/shared_state.h"
#include "startup/startup.h"

namespace setup {

namespace {

constexpr wchar_t kWindowClass[] = L"OstravinSetupTemporaryMainWindow";

void WriteStandardError(const std::string& line) {
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  ::WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

// What the window shows: the package's version and sizes, read from its header.
std::u16string DescribePackage() {
  if (!ResStream) return u"RESFILE: -";
  PackageHeader header{};
  if (!ReadPackageHeader(*ResStream, header) || !HasPackageMagic(header)) return u"RESFILE: ?";
  return u"RESFILE " + FromAnsi(PackageVersionBytes(header)) + u": " + IntToText(header.FileCount) + u" / " +
         IntToText(header.UnpackedSize) + u" / " + IntToText(header.PackedSize);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(window, &paint);
      try {
        const std::u16string text = DescribePackage();
        RECT client;
        ::GetClientRect(window, &client);
        ::DrawTextW(dc, W(text), static_cast<int>(text.size()), &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      } catch (...) {
        // Nothing to paint when memory runs out; no exception leaves the window procedure.
      }
      ::EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcW(window, message, wParam, lParam);
  }
}

int RunWindow() {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = kWindowClass;
  if (::RegisterClassExW(&windowClass) == 0) return 0;
  HWND window = ::CreateWindowExW(0, kWindowClass, W(kSetupTitle), WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 480, 200, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 0;
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::UpdateWindow(window);
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  return 0;
}

}  // namespace

int32_t VerifyAndUnpackResStream() {
  PackedBuffer packed;
  const int32_t verified = VerifyPackage(*ResStream, packed);
  if (verified != PKG_OK) return verified;
  PackageHeader header{};
  ReadPackageHeader(*ResStream, header);
  return UnpackPackage(packed, header.PackedSize, header.UnpackedSize, *ResStream);
}

std::string ResultLine(int32_t code) {
  const char* name = PackageResultName(code);
  return std::string("result: ") + (name ? name : "?") + " (" + std::to_string(code) + ")";
}

int RunTemporaryMainWindow() {
  // The window owns the package for its whole life.
  struct PackageOwner {
    ~PackageOwner() { ResStream.reset(); }
  } owner;
  if (!LoadPackage()) ResStream = std::make_unique<TMemoryStream>();

  if (AnsiLowerCase(sParam).find(u"/s") != std::u16string::npos) {
    WriteStandardError(ResultLine(VerifyAndUnpackResStream()) + "\n");
    return 0;
  }
  return RunWindow();
}

}  // namespace setup
