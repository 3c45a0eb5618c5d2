/*
 * Pins down the stored form of settings names and values with known answers, so that a change to
 * the codec that would make existing settings unreadable fails here. Names are turned into decimal
 * digits, values into hexadecimal text with a checksum at the end, and values are also read back.
 * The expected texts hold for ANSI code page 936; the last test switches to another and sets 936
 * again.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/text.h"
#include "settings/config.h"

namespace setup {
namespace {

// The carry, worked through for "abc": 97 gives 7; 98 + 7 = 105 gives 0 + 5 = 5; 99 + 5 = 104
// gives 0 + 4 = 4.
TEST(ConfigCodec, EncodeNameKnownAnswers) {
  const struct {
    const char16_t* name;
    const char16_t* digits;
    const char* why;
  } cases[] = {
      {u"", u"", "empty name"},
      {u"a", u"7", "one letter gives one digit (97 reduces to 7)"},
      {u"abc", u"754", "the reduced digit carries into the next character"},
      {u"{", u"5", "123 reduces to 3 + 2, the leading 1 dropped"},
      {u"BaseInfo", u"63914579", "the settings section"},
      {u"InstallDateTime", u"340743207560556", "k characters below 128 give k digits"},
      {u"\u00E9", u"-23", "a low byte of 128 or more is negative and keeps its sign"},
      {u"\u00E9a", u"-237", "a negative value leaves the carry unchanged"},
      {u"\u4E2D", u"5", "only the low byte of a UTF-16 unit counts (0x2D, 45 reduces to 5)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(TConfig::EncodeName(c.name)), ToUtf8(c.digits)) << c.why;
  }
}

// For "abc" the bytes 61, 62, 63 add up to 126 hexadecimal; its low byte 26 XOR the length 3 is
// the checksum 25. Backwards from there, 25 XOR 63 = 46, 46 XOR 62 = 24 and 24 XOR 61 = 45.
TEST(ConfigCodec, EncodeValueKnownAnswers) {
  const struct {
    const char16_t* text;
    const char16_t* stored;
    const char* why;
  } cases[] = {
      {u"", u"", "empty text stays empty"},
      {u"a", u"0160", "one byte and its checksum"},
      {u"abc", u"45244625", "the chain runs back from the checksum"},
      {u"\u4E2D", u"A274A4", "Chinese text is encoded from its code page 936 bytes (D6 D0)"},
      {u"\u6E20\u9053\u6D4B\u8BD5", u"66A15FEA2A987AB064", "several double-byte characters"},
      {u"1.0.0.1", u"65547A4A64547A4B", "a version text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(TConfig::EncodeValue(c.text)), ToUtf8(c.stored)) << c.why;
  }
}

// Each byte XOR the next gives one character, so a changed last byte, 00 for 25, turns "c" into 46
// XOR 00, "F".
TEST(ConfigCodec, DecodeValueOfStoredTexts) {
  const struct {
    const char16_t* stored;
    const char16_t* text;
    const char* why;
  } cases[] = {
      {u"45244625", u"abc", "known answer"},
      {u"45244600", u"abF", "a damaged checksum is not detected; it changes the last character"},
      {u"a274a4", u"\u4E2D", "lower-case hexadecimal digits"},
      {u"", u"", "empty text"},
      {u"ABC", u"", "odd length gives empty text"},
      {u"ZZ41", u"a", "a pair that is not hexadecimal counts as 32"},
      {u"01", u"", "only a checksum: no text"},
      {u"41202000", u"a", "the text ends at the first zero byte"},
      {u"-1-1", u"", "signs are not hexadecimal digits (32 ^ 32 is zero)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(TConfig::DecodeValue(c.stored)), ToUtf8(c.text)) << c.why;
  }
}

TEST(ConfigCodec, RoundTripsEveryTextTheCodePageHolds) {
  const char* texts[] = {
      "a",
      "abc",
      "1.0.0.1",
      " ",
      "2026-12-15 03:04:12",
      "value with = and ; and [brackets]",
      "渠道-测试",
      "版本 v2.0（正式）",
      "\x7F\x01",  // control bytes
  };
  for (const char* utf8 : texts) {
    const std::u16string text = FromUtf8(utf8);
    EXPECT_EQ(ToUtf8(TConfig::DecodeValue(TConfig::EncodeValue(text))), utf8) << utf8;
  }
  const std::u16string longText(1500, u'\u4E2D');  // 3000 bytes: the checksum wraps modulo 256
  EXPECT_EQ(TConfig::DecodeValue(TConfig::EncodeValue(longText)), longText);
}

TEST(ConfigCodec, UsesTheAnsiCodePage) {
  // The same Chinese text stored under UTF-8 as ANSI code page gives other bytes, and reads back
  // through the same code page.
  SetHostAnsiCodePage(kCodePageUtf8);
  const std::u16string text = u"\u4E2D\u6587";
  const std::u16string stored = TConfig::EncodeValue(text);
  const std::u16string decoded = TConfig::DecodeValue(stored);
  // Set back before the checks, because the last one reads under 936 and other tests expect it.
  SetHostAnsiCodePage(kCodePageGbk);
  EXPECT_EQ(stored.size(), 2u * (6 + 1)) << "six UTF-8 bytes and the checksum";
  EXPECT_EQ(decoded, text);
  EXPECT_NE(TConfig::DecodeValue(stored), text) << "read back under code page 936";
}

}  // namespace
}  // namespace setup
