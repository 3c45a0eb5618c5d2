// packtool extract: files under <dir>/<macro without $>/... with their times, and the command
// list as <dir>/commands.txt.
#pragma once

namespace packtool {

int RunExtractCommand(int argc, char** argv);

}  // namespace packtool
