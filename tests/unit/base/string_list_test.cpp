/*
 * Checks the list of text lines: loading detects the encoding from a leading mark or falls back to
 * the ANSI code page, saving writes ANSI, and searching ignores case.
 */
#include <gtest/gtest.h>

#include "base/string_list.h"
#include "platform/codepage.h"

namespace setup {
namespace {

struct LoadCase {
  const char* what;
  std::string bytes;
  std::vector<std::u16string> lines;
};

TEST(StringList, LoadsEveryEncodingAndLineEnd) {
  // The UTF-16 texts give their length, 10 and 6, because a plain literal would end at its first
  // zero byte.
  const std::vector<LoadCase> cases = {
      {"empty text", "", {}},
      {"CR LF, final end adds nothing", "a\r\nb\r\n", {u"a", u"b"}},
      {"CR alone and LF alone", "a\rb\nc", {u"a", u"b", u"c"}},
      {"empty lines inside are kept", "a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
      {"ANSI 936", "\xB0\xB2\xD7\xB0\r\n", {u"安装"}},
      {"UTF-8 mark", "\xEF\xBB\xBF\xE5\xAE\x89\r\nx", {u"安", u"x"}},
      {"UTF-16LE mark", std::string("\xFF\xFE" "a\0\r\0\n\0\x89\x5B", 10), {u"a", u"安"}},
      {"UTF-16BE mark", std::string("\xFE\xFF\0a\0\n", 6), {u"a"}},
      {"mark alone", "\xEF\xBB\xBF", {}},
  };
  SetHostAnsiCodePage(936);
  for (const auto& c : cases) {
    TStringList list;
    // Loading must replace the content; if it appended, this line would lead each result, even for
    // empty text.
    list.Add(u"old content");
    list.LoadFromBytes(c.bytes);
    EXPECT_EQ(list.Lines(), c.lines) << c.what;
  }
}

TEST(StringList, SavesAnsiWithCrLfAfterEveryLine) {
  SetHostAnsiCodePage(936);
  TStringList list;
  list.Add(u"[Files]");
  list.Add(u"C:\\安装\\a.txt");
  EXPECT_EQ(list.ToAnsiBytes(), "[Files]\r\nC:\\\xB0\xB2\xD7\xB0\\a.txt\r\n");
  EXPECT_EQ(TStringList().ToAnsiBytes(), "");
}

TEST(StringList, IndexOfIgnoresCase) {
  TStringList list;
  list.Add(u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup");
  EXPECT_EQ(list.IndexOfIgnoreCase(u"hkey_local_machine\\SOFTWARE\\Corbelwick\\Setup"), 0);
  // Only a whole line matches, so the beginning of a stored key gives -1.
  EXPECT_EQ(list.IndexOfIgnoreCase(u"HKEY_LOCAL_MACHINE\\Software"), -1);
}

}  // namespace
}  // namespace setup
