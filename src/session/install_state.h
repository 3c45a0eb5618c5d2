// What the environment check found about an earlier installation: the session's iCode.
#pragma once

#include <cstdint>

namespace setup {

// The numbers are the system's own values of iCode.
enum class InstallState : int32_t {
  INSTALL_NONE = 0,   // no earlier installation found, or its folder is not recorded
  INSTALL_OLDER = 1,  // the package's version is greater than the installed one
  INSTALL_SAME = 2,   // equal versions
  INSTALL_NEWER = 3,  // the installed product is newer than the package
};
using enum InstallState;

}  // namespace setup
