/*
 * Answers which folder a macro name stands for, from one constant table. A caller gets an entry
 * through FindFolderMacro, or walks FolderMacros, and passes it to MacroFolder for the path.
 * Entries are handed out by pointer or span into the static table, so they stay valid.
 */
#include "session/folder_macros.h"

#include "platform/paths.h"

namespace setup {
namespace {

constexpr unsigned kFile = static_cast<unsigned>(MacroUse::FileName);
constexpr unsigned kPath = static_cast<unsigned>(MacroUse::CommandPath);
constexpr unsigned kText = static_cast<unsigned>(MacroUse::CommandText);

// The last column is a bit set: "$Fonts" has 1 | 2 = 3, and 3 & 4 is 0, so a search for
// CommandText does not find it.
constexpr FolderMacro kFolderMacros[] = {
    {u"$InstallDir", kInstallFolderMacro, u"", kFile | kPath | kText},
    {u"$Common Files", kCsidlProgramFilesCommon, u"", kFile | kPath | kText},
    {u"$Fonts", kCsidlFonts, u"", kFile | kPath},
    {u"$Program Files", kCsidlProgramFiles, u"", kFile | kPath | kText},
    {u"$System32", kCsidlSystem, u"", kFile | kPath | kText},
    {u"$Windows", kCsidlWindows, u"", kFile | kPath | kText},
    {u"$Desktop", kCsidlDesktopDirectory, u"", kPath},
    {u"$Programs", kCsidlCommonPrograms, u"", kPath},
    {u"$Quick Launch", kCsidlAppData, u"\\Microsoft\\Internet Explorer\\Quick Launch\\", kPath},
};

}  // namespace

std::span<const FolderMacro> FolderMacros() { return kFolderMacros; }

const FolderMacro* FindFolderMacro(std::u16string_view name, MacroUse use) {
  for (const FolderMacro& macro : kFolderMacros) {
    if (macro.KnownTo(use) && macro.name == name) return &macro;
  }
  return nullptr;
}

std::u16string MacroFolder(const FolderMacro& macro, const std::u16string& installPath, IShellFolders& shell) {
  // Must come before the shell is asked: -1 is only this table's mark.
  if (macro.csidl == kInstallFolderMacro) return installPath;
  return GetFilePath(macro.csidl, shell) + std::u16string(macro.suffix);
}

}  // namespace setup
