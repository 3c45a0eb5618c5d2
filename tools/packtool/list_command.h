// packtool list: header fields, then name, size and time of each record.
#pragma once

#include <cstdint>
#include <string>

#include "options.h"

namespace packtool {

// "2024-05-06 07:08:09 UTC" (with ".fffffff" before " UTC" when there are sub-second ticks).
std::string FormatFileTime(uint64_t fileTime);

extern const CommandTable kListCommand;

int RunListCommand(int argc, char** argv);

}  // namespace packtool
