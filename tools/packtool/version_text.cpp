/*
 * Checks version text one dotted number at a time and reports the first fault as words;
 * RequireVersion turns those words into a usage error.
 */
#include "version_text.h"

#include <cstdint>

#include "tool_error.h"

namespace packtool {

std::string VersionFault(std::string_view text) {
  if (text.empty()) return "empty";
  size_t numbers = 0;
  size_t start = 0;
  for (;;) {
    const size_t dot = text.find('.', start);
    const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Counted before the part is looked at, so 1.2.3.4. is reported as more than 4 numbers and not
    // as an empty one.
    if (++numbers > 4) return "more than 4 numbers";
    if (part.empty()) return "an empty number (a dot at the start or the end, or two dots)";
    for (char c : part)
      if (c < '0' || c > '9') return "\"" + std::string(part) + "\" is not a number (digits 0-9 only)";
    uint32_t value = 0;
    for (char c : part) {
      value = value * 10 + static_cast<uint32_t>(c - '0');  // at most 655359: no overflow
      // Tested after every digit, which keeps the next multiplication in range however long the
      // part is. Leading zeros pass: 007 counts as 7.
      if (value > 0xFFFF) return std::string(part) + " is over 65535";
    }
    if (dot == std::string_view::npos) return "";
    start = dot + 1;
  }
}

void RequireVersion(const std::string& option, const std::string& text) {
  const std::string fault = VersionFault(text);
  if (!fault.empty())
    throw ToolError(kExitUsage, option + " \"" + text + "\": " + fault +
                                    "; a version is 1 to 4 numbers 0-65535 separated by dots, as 2.1.0.5");
}

}  // namespace packtool
