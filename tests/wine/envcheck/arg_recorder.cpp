// Writes how this program was started next to itself, in "<exe>.args.txt" (UTF-8):
//   line 1: the command line exactly as received
//   line 2: "show=<1 if STARTF_USESHOWWINDOW>,<wShowWindow>"
// then exits at once.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {
std::string Utf8(const wchar_t* s) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, s, -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, s, -1, out.data(), n, nullptr, nullptr);
  return out;
}
}  // namespace

int main() {
  wchar_t exe[MAX_PATH];
  const DWORD len = GetModuleFileNameW(nullptr, exe, MAX_PATH);
  if (len == 0 || len >= MAX_PATH) return 1;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  GetStartupInfoW(&si);
  const std::wstring path = std::wstring(exe) + L".args.txt";
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) return 1;
  std::fprintf(f, "%s\nshow=%d,%d\n", Utf8(GetCommandLineW()).c_str(),
               (si.dwFlags & STARTF_USESHOWWINDOW) ? 1 : 0, static_cast<int>(si.wShowWindow));
  std::fclose(f);
  return 0;
}
