/*
 * Checks the two integer parsers, which differ in how they report bad text: StrToInt32 returns an
 * empty optional, StrToInt64Def the default its caller passes. Each table goes through one loop
 * that prints the row's reason on failure. Together the rows fix the accepted form: leading
 * blanks, at most one sign, an optional hexadecimal prefix, then digits up to the end of the text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "settings/int_parse.h"

namespace setup {
namespace {

// The two bases have different limits. A decimal must fit the signed range, so 2147483648 is
// rejected, while hexadecimal digits fill the 32-bit pattern, so the larger $FFFFFFFF is accepted
// and reads as -1.
TEST(IntParse, ThirtyTwoBitTexts) {
  const struct {
    const char16_t* text;
    std::optional<int32_t> value;
    const char* why;
  } cases[] = {
      {u"0", 0, "zero"},
      {u"00000001", 1, "leading zeros"},
      {u"  42", 42, "leading blanks are skipped"},
      {u"+7", 7, "plus sign"},
      {u"-5", -5, "minus sign"},
      {u" -0x10", -16, "blank, sign, then a hexadecimal prefix"},
      {u"$10", 16, "dollar prefix"},
      {u"x1F", 31, "x prefix"},
      {u"X1f", 31, "upper-case X, mixed-case digits"},
      {u"0x10", 16, "0x prefix"},
      {u"0X10", 16, "0X prefix"},
      {u"2147483647", 2147483647, "largest decimal"},
      {u"-2147483648", INT32_MIN, "smallest decimal"},
      {u"$7FFFFFFF", 2147483647, "largest positive hexadecimal"},
      {u"$FFFFFFFF", -1, "hexadecimal uses all 32 bits"},
      {u"$000000000001", 1, "leading zeros do not count against the hexadecimal width"},
      {u"2147483648", std::nullopt, "one past the largest decimal"},
      {u"-2147483649", std::nullopt, "one below the smallest decimal"},
      {u"$100000000", std::nullopt, "nine significant hexadecimal digits"},
      {u"", std::nullopt, "empty text"},
      {u"   ", std::nullopt, "only blanks"},
      {u"-", std::nullopt, "only a sign"},
      {u"$", std::nullopt, "prefix without digits"},
      {u"0x", std::nullopt, "0x without digits"},
      {u"12a", std::nullopt, "trailing letter"},
      {u"12 ", std::nullopt, "trailing blank"},
      {u"\t12", std::nullopt, "a tab is not a skipped blank"},
      {u"--1", std::nullopt, "two signs"},
      {u"$-1", std::nullopt, "sign after the prefix"},
      {u"1.0", std::nullopt, "decimal point"},
      {u"abc", std::nullopt, "letters without a prefix"},
      {u"\uFF11", std::nullopt, "full-width digit"},
  };
  for (const auto& c : cases) {
    // Comparing optionals keeps a rejected text apart from a parsed 0, which a plain number could
    // not do.
    EXPECT_EQ(StrToInt32(c.text), c.value) << c.why;
  }
}

// No row spells zero, so an expected 0 here means that the text was rejected and the default came
// back.
TEST(IntParse, SixtyFourBitTextsWithDefault) {
  const struct {
    const char16_t* text;
    int64_t value;
    const char* why;
  } cases[] = {
      {u"abc", 0, "not an integer gives the default"},
      {u"9223372036854775807", INT64_MAX, "largest decimal"},
      {u"-9223372036854775808", INT64_MIN, "smallest decimal"},
      {u"9223372036854775808", 0, "one past the largest decimal"},
      {u"0x123456789", 0x123456789LL, "beyond 32 bits"},
      {u"$FFFFFFFFFFFFFFFF", -1, "hexadecimal uses all 64 bits"},
      {u"$10000000000000000", 0, "seventeen significant hexadecimal digits"},
      {u" 00042", 42, "blank and leading zeros"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrToInt64Def(c.text, 0), c.value) << c.why;
  }
  // A second default is needed because the table passes only 0, which a parser that ignored the
  // argument could return as well.
  EXPECT_EQ(StrToInt64Def(u"x", -9), -9) << "the caller's default";
}

}  // namespace
}  // namespace setup
