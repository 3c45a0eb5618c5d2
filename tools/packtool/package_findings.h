// What `packtool check` and `make-setup` report about a package as a whole, beside its command
// list's lines (all warnings, on line 0): the uninstaller the uninstall entry names, and what the
// next version's setup reads to recognise this installation as an earlier one.
//
// The next setup finds an earlier installation through HKEY_LOCAL_MACHINE\SOFTWARE\Corbelwick\Setup,
// value InstallPath (which only a WriteReg of the package writes), then reads [BaseInfo]
// MainVersion from InstallDir\Data\User.dat there and compares it with its own package's version.
#pragma once

#include "actions/install_command.h"
#include "check_command.h"

namespace packtool {

// Whether the command writes the install folder where the next setup looks for it: the value
// InstallPath under HKEY_LOCAL_MACHINE\SOFTWARE\Corbelwick\Setup, REG_SZ, data beginning with
// $InstallDir (letter case of key and value name ignored, as the registry does).
bool WritesInstallPath(const setup::WriteRegCommand& command);

// The settings file's record name, where the setup reads MainVersion.
inline constexpr char kSettingsRecord[] = "$InstallDir\\Data\\User.dat";

// Adds, before the line findings, a warning for each of: no $InstallDir\unstall.exe; no
// MainVersion in the settings file (or no settings file); no InstallPath WriteReg; a MainVersion
// that differs from contents.version (when that is known).
void AddPackageFindings(const PackageContents& contents, CheckReport& report);

}  // namespace packtool
