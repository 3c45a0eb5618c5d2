// packtool plan PACKAGE [--install-dir DIR] [--x64] [--folder CSIDL=PATH]... [--codepage N] [--json]
// prints what the setup would do with the package on a fresh machine (install_plan.h): every
// file with its path, size and time, every registry key and value, the links, the programs it
// starts, the settings entries it writes, the uninstall manifest and the uninstall entry, and what
// the uninstaller would then remove and leave (uninstall_preview.h); as text for people, or as one
// JSON document with --json.
#pragma once

#include <string>

#include "install_plan.h"
#include "options.h"

namespace packtool {

std::string FormatPlanText(const InstallPlan& plan, const std::string& package);
std::string FormatPlanJson(const InstallPlan& plan, const std::string& package);

extern const CommandTable kPlanCommand;

int RunPlanCommand(int argc, char** argv);

}  // namespace packtool
