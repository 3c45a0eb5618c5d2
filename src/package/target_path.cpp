/*
 * Turns a record name into a full path by splitting it at its first backslash and replacing a
 * leading folder macro.
 */
#include "package/target_path.h"

#include "platform/codepage.h"
#include "session/folder_macros.h"

namespace setup {

std::u16string GetTargetPath(std::string_view name, const std::u16string& installPath, IShellFolders& shell) {
  const std::u16string text = FromAnsi(name);
  const size_t slash = text.find(u'\\');
  if (slash == std::u16string::npos) return {};
  const std::u16string_view first = std::u16string_view(text).substr(0, slash);
  const std::u16string rest = text.substr(slash + 1);
  // A name that begins with a backslash has an empty first part and passes through whole; the
  // empty test also keeps first[0] in range.
  if (first.empty() || first[0] != u'$') return text;
  const FolderMacro* macro = FindFolderMacro(first, MacroUse::FileName);
  if (!macro) return {};
  // The install folder brings its own backslash; a special folder's path has none.
  if (macro->csidl == kInstallFolderMacro) return installPath + rest;
  return MacroFolder(*macro, installPath, shell) + u"\\" + rest;
}

}  // namespace setup
