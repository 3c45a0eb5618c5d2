// Command-line helpers shared by packtool's commands. Arguments are UTF-8 on every host (the
// Windows entry converts its wide command line).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace packtool {

extern const char kUsage[];

std::filesystem::path ArgPath(const std::string& utf8);
// Decimal unsigned number within [min, max]; throws ToolError(kExitUsage) naming `option`.
uint64_t ParseNumber(const std::string& text, const std::string& option, uint64_t min, uint64_t max);
// Size in bytes with an optional K, M or G suffix (binary units).
uint64_t ParseSize(const std::string& text, const std::string& option, uint64_t min, uint64_t max);
// The value after an option; throws ToolError(kExitUsage) when it is missing.
std::string OptionValue(int argc, char** argv, int& i);

bool StderrIsTerminal();

}  // namespace packtool
