#include "package/target_path.h"

#include "platform/codepage.h"
#include "startup/shared_state.h"

namespace setup {
namespace {

struct FolderMacro {
  std::u16string_view name;
  int csidl;  // 0: the install folder
};

constexpr FolderMacro kFolderMacros[] = {
    {u"$InstallDir", 0},
    {u"$Common Files", kCsidlProgramFilesCommon},
    {u"$Fonts", kCsidlFonts},
    {u"$Program Files", kCsidlProgramFiles},
    {u"$System32", kCsidlSystem},
    {u"$Windows", kCsidlWindows},
};

}  // namespace

std::u16string GetFilePath(int csidl, IShellFolders& shell) {
  const auto path = shell.FolderPath(csidl);
  return path ? FromAnsi(*path) : std::u16string();
}

std::u16string GetTargetPath(std::string_view name, IShellFolders& shell) {
  return GetTargetPath(name, InstallPath, shell);
}

std::u16string GetTargetPath(std::string_view name, const std::u16string& installPath, IShellFolders& shell) {
  const std::u16string text = FromAnsi(name);
  const size_t slash = text.find(u'\\');
  if (slash == std::u16string::npos) return {};
  const std::u16string_view first = std::u16string_view(text).substr(0, slash);
  const std::u16string_view rest = std::u16string_view(text).substr(slash + 1);
  if (first.empty() || first[0] != u'$') return text;
  for (const FolderMacro& macro : kFolderMacros) {
    if (first != macro.name) continue;
    if (macro.csidl == 0) return installPath + std::u16string(rest);
    return GetFilePath(macro.csidl, shell) + u"\\" + std::u16string(rest);
  }
  return {};
}

void MakeDirEx(const std::u16string& path, IFileSystem& fs) {
  if (path.empty()) return;
  std::u16string start;
  std::u16string_view remainder;
  const size_t root = path.find(u":\\");
  if (root != std::u16string::npos) {
    start = path.substr(0, root + 2);
    remainder = std::u16string_view(path).substr(root + 2);
  } else {
    start = path.substr(0, 1);
    remainder = std::u16string_view(path).substr(1);
  }
  while (!remainder.empty()) {
    const size_t slash = remainder.find(u'\\');
    start += remainder.substr(0, slash);
    remainder = slash == std::u16string_view::npos ? std::u16string_view() : remainder.substr(slash + 1);
    if (!fs.DirectoryExists(start)) fs.CreateDir(start);
    start += u'\\';
  }
}

std::u16string ExtractFileDir(const std::u16string& path) {
  const size_t last = path.rfind(u'\\');
  if (last == std::u16string::npos) return {};
  if (last > 0 && path[last - 1] == u':') return path.substr(0, last + 1);  // a drive root keeps it
  return path.substr(0, last);
}

}  // namespace setup
