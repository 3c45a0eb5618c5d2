/*
 * Turns integer text into a signed value or nothing. One parser collects sign, prefix and digits
 * into an unsigned bit pattern of the requested width, and the public functions reinterpret those
 * bits as signed.
 */
#include "settings/int_parse.h"

namespace setup {
namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Parses into an unsigned magnitude of `bits` bits. Decimal magnitudes are limited to the
// signed range (one more for a negative number); hexadecimal ones to the full width.
std::optional<uint64_t> ParseBits(std::u16string_view s, unsigned bits) {
  size_t i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
    negative = s[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < s.size() && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X')) {
    hex = true;
    i += 1;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return std::nullopt;  // no digits

  const uint64_t fullMask = bits == 64 ? ~uint64_t{0} : (uint64_t{1} << bits) - 1;
  uint64_t value = 0;
  if (hex) {
    for (; i < s.size(); ++i) {
      const int d = HexDigit(s[i]);
      if (d < 0) return std::nullopt;
      // Refuses when the shift would push a set bit out of the width; leading zeros pass at any
      // length.
      if (value > (fullMask >> 4)) return std::nullopt;
      value = (value << 4) | static_cast<uint64_t>(d);
    }
  } else {
    // For 32 bits the limit is 2147483647, or 2147483648 after a minus sign, so the lowest value
    // still parses.
    const uint64_t limit = (uint64_t{1} << (bits - 1)) - (negative ? 0 : 1);
    for (; i < s.size(); ++i) {
      if (s[i] < u'0' || s[i] > u'9') return std::nullopt;
      const uint64_t d = s[i] - u'0';
      // Tested before multiplying, so value never exceeds limit: at 214748364 a next digit 7
      // passes, while 8 passes only after a minus sign.
      if (value > (limit - d) / 10) return std::nullopt;
      value = value * 10 + d;
    }
  }
  // Two's-complement negation cut to the width: for 32 bits, 1 becomes 0xFFFFFFFF, which
  // StrToInt32 returns as -1.
  if (negative) value = (~value + 1) & fullMask;
  return value;
}

}  // namespace

std::optional<int32_t> StrToInt32(std::u16string_view text) {
  const auto bits = ParseBits(text, 32);
  if (!bits) return std::nullopt;
  return static_cast<int32_t>(static_cast<uint32_t>(*bits));
}

std::optional<int64_t> StrToInt64(std::u16string_view text) {
  const auto bits = ParseBits(text, 64);
  if (!bits) return std::nullopt;
  return static_cast<int64_t>(*bits);
}

int64_t StrToInt64Def(std::u16string_view text, int64_t def) { return StrToInt64(text).value_or(def); }

}  // namespace setup
