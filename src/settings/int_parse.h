// Integer texts read by the platform's string-to-integer rules (StrToInt / StrToInt64Def):
// leading blanks (' ') are skipped, an optional '+' or '-' follows, then decimal digits, or
// hexadecimal digits (either case) after a "$", "x"/"X" or "0x"/"0X" prefix. Leading zeros are
// allowed. Anything else, an empty digit run or trailing characters (blanks included) make the
// text invalid.
//
// Ranges: decimal text must fit the signed type. Hexadecimal text may use every bit of the type
// (at most 8 or 16 significant digits) and is taken as that bit pattern, so "$FFFFFFFF" is -1 as
// a 32-bit integer; a leading '-' negates the result with two's-complement wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace setup {

// StrToInt: nothing when the text is not a valid 32-bit integer.
std::optional<int32_t> StrToInt32(std::u16string_view text);
// The 64-bit form of the same rules.
std::optional<int64_t> StrToInt64(std::u16string_view text);
// StrToInt64Def: `def` when the text is not a valid 64-bit integer.
int64_t StrToInt64Def(std::u16string_view text, int64_t def);

}  // namespace setup
