// Command-line helpers shared by packtool's commands. Arguments are UTF-8 on every host (the
// Windows entry converts its wide command line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "options.h"

namespace packtool {

std::filesystem::path ArgPath(const std::string& utf8);
// Decimal unsigned number within [min, max]; throws ToolError(kExitUsage) naming `option`.
uint64_t ParseNumber(const std::string& text, const std::string& option, uint64_t min, uint64_t max);
// Size in bytes with an optional K, M or G suffix (binary units).
uint64_t ParseSize(const std::string& text, const std::string& option, uint64_t min, uint64_t max);
// --codepage of every command that has one: 1..65535. The check for the option table, and the
// value (or `fallback` when not given).
void CheckCodePage(const std::string& option, const std::string& value);
unsigned CodePageOption(const ParsedCommandLine& line, unsigned fallback);


}  // namespace packtool
