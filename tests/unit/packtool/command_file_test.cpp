// The command list as vendors write it: its encoding recognised, comments dropped, the package's
// code page written, line numbers of the vendor's file kept; and the version a vendor gives.
#include "command_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tool_error.h"
#include "version_text.h"

namespace packtool {
namespace {

// Code page 936 bytes of UTF-8 text.
std::string Gbk(const std::string& utf8) { return setup::ToCodePage(936, setup::FromUtf8(utf8)); }

TEST(CommandFile, EncodingIsRecognisedAndTheTextReadAsWritten) {
  const std::string line = "CreateShortCut|$InstallDir\\a.exe|$Desktop\\卸载.lnk";
  // UTF-16 little-endian by hand: the mark FF FE, then the low byte of each unit before the high
  // one. U+5378, the first Chinese character of the line, becomes 78 53.
  const std::string utf16le = [&] {
    std::string b = "\xFF\xFE";
    for (char16_t c : setup::FromUtf8(line)) {
      b.push_back(static_cast<char>(c & 0xFF));
      b.push_back(static_cast<char>(c >> 8));
    }
    return b;
  }();
  // Plain ASCII reads the same in both encodings and counts as the code page's. So does unmarked
  // Chinese text when the package's code page is itself UTF-8. In the cut sequence, E5 8D are the
  // first two of three bytes, so the text is not valid UTF-8.
  const struct {
    const char* what;
    std::string bytes;
    unsigned codePage;
    CommandFileEncoding encoding;
    std::string text;  // UTF-8 of the first line
  } rows[] = {
      {"UTF-8 without mark, Chinese", line + "\n", 936, CommandFileEncoding::Utf8, line},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + line + "\r\n", 936, CommandFileEncoding::Utf8Bom, line},
      {"code page 936", Gbk(line) + "\r\n", 936, CommandFileEncoding::CodePage, line},
      {"UTF-16LE with mark", utf16le, 936, CommandFileEncoding::Utf16Bom, line},
      {"ASCII only: the code page", "WinExec|$InstallDir\\a.exe", 936, CommandFileEncoding::CodePage,
       "WinExec|$InstallDir\\a.exe"},
      // C0 80 is no UTF-8 (an overlong NUL): the bytes are the code page's.
      {"invalid UTF-8", "a\xC0\x80", 936, CommandFileEncoding::CodePage, setup::ToUtf8(setup::FromCodePage(936, "a\xC0\x80"))},
      {"a cut UTF-8 sequence at the end", "a\xE5\x8D", 936, CommandFileEncoding::CodePage,
       setup::ToUtf8(setup::FromCodePage(936, "a\xE5\x8D"))},
      {"package code page UTF-8", line, setup::kCodePageUtf8, CommandFileEncoding::CodePage, line},
  };
  for (const auto& row : rows) {
    const CommandFile file = DecodeCommandFile(row.bytes, row.codePage);
    EXPECT_EQ(file.encoding, row.encoding) << row.what;
    // Stops the test before lines[0] is read from an empty list. The UTF-16 and ASCII rows have no
    // line end, so a last line without one must be kept.
    ASSERT_FALSE(file.lines.empty()) << row.what;
    EXPECT_EQ(setup::ToUtf8(file.lines[0].text), row.text) << row.what;
  }
}

TEST(CommandFile, CommentsAreDroppedAndEveryEncodingPacksToTheSameCodePageBytes) {
  const std::string utf8 =
      "# Ostravin: links and registry\r\n"
      "\r\n"
      "CreateShortCut|$InstallDir\\a.exe|$Programs\\奥斯特拉文\\卸载.lnk\r\n"
      "   # indented comment\n"
      "\t\n"
      "WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick|名称|REG_SZ|中文\r"
      "WinExec|$InstallDir\\a.exe|#not a comment";
  // Each command ends in CRLF here, whether its line in the file ended in CRLF, a lone CR or
  // nothing. A # after the start of a command is ordinary text and stays.
  const std::string expected = Gbk("CreateShortCut|$InstallDir\\a.exe|$Programs\\奥斯特拉文\\卸载.lnk\r\n"
                                   "WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick|名称|REG_SZ|中文\r\n"
                                   "WinExec|$InstallDir\\a.exe|#not a comment\r\n");
  // The third form has no mark and is recognised only because its Chinese bytes are not valid
  // UTF-8.
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Gbk(utf8)}) {
    const PackedCommands packed = PackCommandFile(bytes, 936, "cmds.txt");
    EXPECT_EQ(packed.bytes, expected);
    EXPECT_EQ(packed.fileLines, (std::vector<size_t>{3, 6, 7}));
  }
  // With no command left the result is empty, without a stray CRLF.
  EXPECT_EQ(PackCommandFile("# only a comment\n\n", 936, "c.txt").bytes, "");
  EXPECT_EQ(PackCommandFile("", 936, "c.txt").bytes, "");
}

TEST(CommandFile, TextTheCodePageCannotCarryIsRefusedWithItsFileAndLine) {
  // U+1F600 and U+0151 ("ő"): neither is in code page 936.
  const std::string list = "# c\nWinExec|$InstallDir\\a.exe\nWriteReg|HKEY_CURRENT_USER\\S|N|REG_SZ|\xF0\x9F\x98\x80\n"
                           "WriteReg|HKEY_CURRENT_USER\\S|N|REG_SZ|\xC5\x91\n";
  try {
    PackCommandFile(list, 936, "dir/cmds.txt");
    FAIL() << "packed";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.code(), kExitBadProduct);
    EXPECT_EQ(std::string(e.what()),
              "dir/cmds.txt:3: code page 936 cannot carry this text (from column 39, file read as UTF-8 without "
              "byte-order mark) and 1 more line");
  }
}

TEST(VersionText, OneToFourNumbersUpTo65535SeparatedByDots) {
  // The 20-digit number does not fit in 64 bits and must still be reported as too large, not
  // wrapped to a small value. In the last row the ideographic full stop does not separate numbers,
  // so it stays inside the quoted part; the literal is split there because \x82 would take in the
  // 3.
  const struct {
    const char* text;
    const char* fault;  // "" for a version
  } rows[] = {
      {"2", ""},
      {"2.1.0.5", ""},
      {"0.0.0.0", ""},
      {"65535.65535.65535", ""},
      {"007.1", ""},
      {"", "empty"},
      {"v1.2 beta", "\"v1\" is not a number (digits 0-9 only)"},
      {"1.2 beta", "\"2 beta\" is not a number (digits 0-9 only)"},
      {"1.2.3.4.5", "more than 4 numbers"},
      {"1.65536", "65536 is over 65535"},
      {"99999999999999999999", "99999999999999999999 is over 65535"},
      {"1..2", "an empty number (a dot at the start or the end, or two dots)"},
      {".1", "an empty number (a dot at the start or the end, or two dots)"},
      {"1.", "an empty number (a dot at the start or the end, or two dots)"},
      {"-1", "\"-1\" is not a number (digits 0-9 only)"},
      {"1.2\xE3\x80\x82" "3", "\"2\xE3\x80\x82" "3\" is not a number (digits 0-9 only)"},
  };
  // The whole message is compared, so a change of wording in VersionFault has to be made here too.
  for (const auto& row : rows) EXPECT_EQ(VersionFault(row.text), row.fault) << row.text;
}

}  // namespace
}  // namespace packtool
