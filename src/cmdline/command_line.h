// The parameter part of a Windows command line: everything after the program's own file name.
#pragma once

#include <string_view>

namespace setup {

// Skips the program's file name by the rules the C runtime uses to hand WinMain its command line:
// the name ends at the first byte up to the blank (0x01..0x20) outside double quotes; a double
// quote toggles quoting and is part of the name (so "C:\A B\setup.exe" and C:\"A B"\setup.exe
// are both one name, and an unclosed quote runs to the end). The blanks after the name are
// skipped too. The rest is returned unchanged, quotes and trailing blanks kept.
//
// Works on ANSI bytes of any code page whose multi-byte characters have lead bytes >= 0x81
// (936 and the other system code pages): no byte of such a character is taken for a blank or a
// quote.
std::string_view ParameterPart(std::string_view commandLine);

}  // namespace setup
