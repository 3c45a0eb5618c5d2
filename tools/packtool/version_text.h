// The version a vendor gives with --version (build, make-setup): 1 to 4 decimal numbers 0-65535
// separated by dots, "2.1.0.5". The setup compares versions number by number and the version
// resource holds four 16-bit numbers, so text of any other form would compare or show wrongly
// ("v1.2 beta" became 0.0.0.0).
#pragma once

#include <string>
#include <string_view>

namespace packtool {

// Empty when `text` is a version; else why not ("\"v1\" is not a number").
std::string VersionFault(std::string_view text);

// Throws ToolError(kExitUsage) with the option, the text, the reason and the rule when
// VersionFault finds one.
void RequireVersion(const std::string& option, const std::string& text);

}  // namespace packtool
