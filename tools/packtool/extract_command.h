// packtool extract: files under <dir>/<macro without $>/... with their times, and the command
// list as <dir>/commands.txt.
#pragma once

#include "options.h"

namespace packtool {

extern const CommandSpec kExtractCommand;

int RunExtractCommand(int argc, char** argv);

}  // namespace packtool
