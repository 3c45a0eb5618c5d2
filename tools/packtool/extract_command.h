// packtool extract: files under <dir>/<macro without $>/... with their times, and the command
// list as <dir>/commands.txt.
#pragma once

#include "options.h"

namespace packtool {

extern const CommandTable kExtractCommand;

int RunExtractCommand(int argc, char** argv);

}  // namespace packtool
