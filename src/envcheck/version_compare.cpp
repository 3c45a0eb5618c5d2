/*
 * Turns the ordinal order of two version texts into an install state.
 */
#include "envcheck/version_compare.h"

#include <algorithm>

namespace setup {

int CompareVersionText(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // "1.10" against "1.9" differs at index 2, where '1' < '9' gives -1.
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

InstallState CompareWithInstalled(std::u16string_view packageVersion, std::u16string_view installedVersion) {
  const int c = CompareVersionText(packageVersion, installedVersion);
  // The state describes the installed side: package "2.1" against "2.0" gives 1, hence
  // INSTALL_OLDER.
  if (c > 0) return INSTALL_OLDER;
  if (c == 0) return INSTALL_SAME;
  return INSTALL_NEWER;
}

}  // namespace setup
