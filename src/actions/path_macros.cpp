#include "actions/path_macros.h"

#include "package/target_path.h"
#include "startup/shared_state.h"

namespace setup {
namespace {

// The user's roaming application data; the Quick Launch bar lives under it.
constexpr int kCsidlAppData = 26;

struct FolderMacro {
  std::u16string_view name;
  int csidl;  // 0: InstallPath
};

constexpr FolderMacro kPathMacros[] = {
    {u"$InstallDir", 0},
    {u"$Common Files", kCsidlProgramFilesCommon},
    {u"$Fonts", kCsidlFonts},
    {u"$Program Files", kCsidlProgramFiles},
    {u"$System32", kCsidlSystem},
    {u"$Windows", kCsidlWindows},
    {u"$Desktop", kCsidlDesktopDirectory},
    {u"$Programs", kCsidlCommonPrograms},
};

constexpr FolderMacro kTextMacros[] = {
    {u"$InstallDir", 0},
    {u"$Common Files", kCsidlProgramFilesCommon},
    {u"$Program Files", kCsidlProgramFiles},
    {u"$System32", kCsidlSystem},
    {u"$Windows", kCsidlWindows},
};

std::u16string MacroFolder(const FolderMacro& macro, IShellFolders& folders) {
  return macro.csidl == 0 ? InstallPath : GetFilePath(macro.csidl, folders);
}

}  // namespace

std::u16string ExpandPathMacro(std::u16string_view text, IShellFolders& folders) {
  const size_t slash = text.find(u'\\');
  const std::u16string_view first = text.substr(0, slash);
  if (first.empty() || first.front() != u'$') return std::u16string(text);
  const std::u16string_view rest = slash == std::u16string_view::npos ? std::u16string_view() : text.substr(slash);
  for (const auto& macro : kPathMacros) {
    if (first == macro.name) return MacroFolder(macro, folders) + std::u16string(rest);
  }
  if (first == u"$Quick Launch") {
    return GetFilePath(kCsidlAppData, folders) + u"\\Microsoft\\Internet Explorer\\Quick Launch\\" +
           std::u16string(rest);
  }
  return {};
}

std::u16string ReplacePathMacros(std::u16string_view text, IShellFolders& folders) {
  std::u16string out(text);
  for (const auto& macro : kTextMacros) {
    const size_t at = out.find(macro.name);
    if (at != std::u16string::npos) out.replace(at, macro.name.size(), MacroFolder(macro, folders));
  }
  return out;
}

bool NamesNoPath(std::u16string_view field) { return field.empty() || field.front() == u'\\'; }

}  // namespace setup
