// Version comparison of the environment check: the package's version text against the
// installed product's, as plain UTF-16 text.
#pragma once

#include <string_view>

#include "session/install_state.h"

namespace setup {

// Ordinal comparison, code unit by code unit, with no numeric or per-field meaning: the first
// differing unit decides by its value; a proper prefix is smaller; the empty text is smallest.
// Negative, zero or positive as a is smaller than, equal to or greater than b.
int CompareVersionText(std::u16string_view a, std::u16string_view b);

// INSTALL_OLDER, INSTALL_SAME or INSTALL_NEWER for a package version against the installed one.
InstallState CompareWithInstalled(std::u16string_view packageVersion, std::u16string_view installedVersion);

}  // namespace setup
