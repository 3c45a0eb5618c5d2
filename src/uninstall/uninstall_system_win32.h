// The uninstaller's seam on Windows (Win32 calls; the ANSI registry calls of the setup, so a
// 32-bit uninstaller sees the same registry view as the 32-bit setup that wrote the keys).
#pragma once

#include "uninstall/uninstall_system.h"

namespace setup {

IUninstallSystem& UninstallSystemWin32();

}  // namespace setup
