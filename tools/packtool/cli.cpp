/*
 * Turns option text into paths and bounded numbers. ParseNumber reads the digits and checks the
 * range, and the size and code page helpers go through it, so a sign, a blank or hex is refused in
 * all of them. A refused value ends in a ToolError with kExitUsage that names the option.
 */
#include "cli.h"

#include <cstdio>

#include "platform/codepage.h"
#include "tool_error.h"

namespace packtool {

std::filesystem::path ArgPath(const std::string& utf8) { return std::filesystem::path(setup::FromUtf8(utf8)); }

uint64_t ParseNumber(const std::string& text, const std::string& option, uint64_t min, uint64_t max) {
  uint64_t value = 0;
  if (text.empty()) throw ToolError(kExitUsage, option + ": a number is needed");
  for (char c : text) {
    if (c < '0' || c > '9') throw ToolError(kExitUsage, option + ": not a number: " + text);
    // Tested before the multiplication, so that value * 10 + 9 still fits in 64 bits; a wrapped
    // value could pass the range check below.
    if (value > (UINT64_MAX - 9) / 10) throw ToolError(kExitUsage, option + ": number too large: " + text);
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < min || value > max)
    throw ToolError(kExitUsage, option + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return value;
}

uint64_t ParseSize(const std::string& text, const std::string& option, uint64_t min, uint64_t max) {
  std::string digits = text;
  uint64_t unit = 1;
  if (!digits.empty()) {
    switch (digits.back()) {
      case 'k': case 'K': unit = 1ull << 10; break;
      case 'm': case 'M': unit = 1ull << 20; break;
      case 'g': case 'G': unit = 1ull << 30; break;
      default: break;
    }
    // A lone "K" leaves no digits, which ParseNumber refuses.
    if (unit != 1) digits.pop_back();
  }
  const uint64_t count = ParseNumber(digits, option, 0, max);
  const uint64_t value = count * unit;
  // The division catches a product that wrapped: with max 4096, "5K" is refused because 5 > 4096 /
  // 1024 = 4.
  if (count > max / unit || value < min || value > max)
    throw ToolError(kExitUsage, option + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
  return value;
}

void CheckCodePage(const std::string& option, const std::string& value) { ParseNumber(value, option, 1, 65535); }

unsigned CodePageOption(const ParsedCommandLine& line, unsigned fallback) {
  if (!line.Has("--codepage")) return fallback;
  return static_cast<unsigned>(ParseNumber(line.Value("--codepage"), "--codepage", 1, 65535));
}

}  // namespace packtool
