/*
 * Puts real folders in place of macros, either in the first component of a path or anywhere in
 * free text. Both functions read the same macro table, and the MacroUse value each one names
 * decides which entries it accepts.
 */
#include "actions/path_macros.h"

#include "session/folder_macros.h"

namespace setup {

std::u16string ExpandPathMacro(std::u16string_view text, const std::u16string& installPath, IShellFolders& folders) {
  const size_t slash = text.find(u'\\');
  const std::u16string_view first = text.substr(0, slash);
  if (first.empty() || first.front() != u'$') return std::u16string(text);
  const FolderMacro* macro = FindFolderMacro(first, MacroUse::CommandPath);
  if (!macro) return {};
  // substr throws when its start lies past the end, so text without a backslash needs this
  // separate case.
  const std::u16string_view rest = slash == std::u16string_view::npos ? std::u16string_view() : text.substr(slash);
  return MacroFolder(*macro, installPath, folders) + std::u16string(rest);
}

std::u16string ReplacePathMacros(std::u16string_view text, const std::u16string& installPath,
                                 IShellFolders& folders) {
  std::u16string out(text);
  for (const FolderMacro& macro : FolderMacros()) {
    if (!macro.KnownTo(MacroUse::CommandText)) continue;
    // Each search runs over the result of the earlier replacements, so the table's order matters.
    const size_t at = out.find(macro.name);
    if (at != std::u16string::npos) out.replace(at, macro.name.size(), MacroFolder(macro, installPath, folders));
  }
  return out;
}

bool NamesNoPath(std::u16string_view field) { return field.empty() || field.front() == u'\\'; }

}  // namespace setup
