// link_info: reads shell links through the shell's link object and prints, for each link file
// named on the command line, one UTF-8 line of tab-separated fields:
//   <link file> <target> <arguments> <description> <icon file> <icon index> <show command>
// The target is the stored path (SLGP_RAWPATH). A link that cannot be loaded prints its name and
// "(not loaded)"; the exit code is then 1.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "platform/win32_handles.h"

namespace {

std::string Utf8(const wchar_t* text) {
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();
  return out;
}

bool PrintLink(const wchar_t* file) {
  using setup::ComPtr;
  ComPtr<IShellLinkW> link;
  ComPtr<IPersistFile> persist;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put()))) ||
      FAILED(link.Get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(persist.Put()))) ||
      FAILED(persist.Get()->Load(file, STGM_READ))) {
    std::printf("%s\t(not loaded)\n", Utf8(file).c_str());
    return false;
  }
  wchar_t target[MAX_PATH * 2] = {}, arguments[MAX_PATH * 2] = {}, description[MAX_PATH * 2] = {},
          icon[MAX_PATH * 2] = {};
  int iconIndex = 0, show = 0;
  link.Get()->GetPath(target, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
  link.Get()->GetArguments(arguments, MAX_PATH * 2);
  link.Get()->GetDescription(description, MAX_PATH * 2);
  link.Get()->GetIconLocation(icon, MAX_PATH * 2, &iconIndex);
  link.Get()->GetShowCmd(&show);
  std::printf("%s\t%s\t%s\t%s\t%s\t%d\t%d\n", Utf8(file).c_str(), Utf8(target).c_str(), Utf8(arguments).c_str(),
              Utf8(description).c_str(), Utf8(icon).c_str(), iconIndex, show);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (FAILED(::CoInitialize(nullptr))) return 2;
  bool all = true;
  for (int i = 1; i < argc; ++i) all &= PrintLink(argv[i]);
  ::CoUninitialize();
  return all ? 0 : 1;
}
