// Text from a package or a file name, made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace packtool {

// `text` (UTF-8, or any bytes) with every control character written as an escape, so that a
// record name or a command cannot move the cursor, clear the screen or forge a line of output:
// C0 bytes and DEL become "\x1b" style (two hex digits), C1 characters in their UTF-8 form
// (C2 80 to C2 9F) become "\u009b" style. Every other byte, the backslash included, is kept.
std::string Printable(std::string_view text);

}  // namespace packtool
