/*
 * Checks conversion between UTF-16 and code pages or UTF-8, including input that cannot be
 * converted, and the trimming and case helpers for text.
 */
#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "platform/text.h"

namespace setup {
namespace {

TEST(CodePage, Gbk936RoundTripsChinese) {
  const std::u16string text = u"Ostravin安装程序";
  const std::string bytes = ToCodePage(936, text);
  // Each Chinese character takes two bytes in GBK, so the 12 characters become 16 bytes.
  EXPECT_EQ(bytes, std::string("Ostravin\xB0\xB2\xD7\xB0\xB3\xCC\xD0\xF2"));
  EXPECT_EQ(FromCodePage(936, bytes), text);
}

TEST(CodePage, UnmappableBecomesQuestionMarkAndBadBytesReplacement) {
  EXPECT_EQ(ToCodePage(1252, u"a安b"), "a?b");
  // B0 starts a two-byte character whose second byte is absent.
  EXPECT_EQ(FromCodePage(936, std::string("a\xB0", 2)), u"a\uFFFD");
}

TEST(CodePage, Utf8HandlesSurrogatesAndInvalidInput) {
  EXPECT_EQ(FromUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
  EXPECT_EQ(ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
  // C0 is not valid anywhere in UTF-8.
  EXPECT_EQ(FromUtf8("a\xC0"), u"a\uFFFD");
}

TEST(Text, TrimAndCase) {
  EXPECT_EQ(Trim(u" \t-hide -x\r\n"), u"-hide -x");
  EXPECT_EQ(Trim(u"   "), u"");
  EXPECT_EQ(AnsiUpperCase(u"hkey_Local"), u"HKEY_LOCAL");
  EXPECT_TRUE(SameTextIgnoreCase(u"Corbelwick", u"CORBELWICK"));
  EXPECT_FALSE(SameTextIgnoreCase(u"Corbelwick", u"Corbelwic"));
}

}  // namespace
}  // namespace setup
