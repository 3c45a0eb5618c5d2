/*
 * Checks the INI file access against real files in a temporary folder, comparing both the values
 * read and the exact bytes left on disk. Files are either written raw by the test and then opened,
 * or built up through WriteString. Opening neither creates a file nor fails for a bad path; errors
 * show up at the write. Section and key names match without case throughout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/ini_file.h"
#include "unit/settings/temp_dir.h"

namespace setup {
namespace {

using IniFileTest = testing::TempDirTest;

TEST_F(IniFileTest, WritesProfileFileLayout) {
  auto ini = SystemFileSystem().OpenIniFile(U16Path("a.ini"));
  EXPECT_FALSE(std::filesystem::exists(Path("a.ini"))) << "creation does not touch the disk";
  ini->WriteString(u"S1", u"k1", u"v1");
  ini->WriteString(u"S2", u"k1", u"x");
  ini->WriteString(u"s1", u"k2", u"v2");  // joins S1, after its last entry
  ini->WriteString(u"S1", u"K1", u"new");  // replaces, keeps the stored spelling of the key
  ini->WriteString(u"S2", u"\u4E2D", u"\u6587");
  // The bytes are read while the INI object is still open, so each write must have reached the
  // disk by the time WriteString returns. D6 D0 and CE C4 are the two Chinese characters in GBK,
  // so this holds only with that ANSI code page in force.
  EXPECT_EQ(ReadBytes("a.ini"),
            "[S1]\r\nk1=new\r\nk2=v2\r\n[S2]\r\nk1=x\r\n\xD6\xD0=\xCE\xC4\r\n")
      << "CR LF lines, text in the ANSI code page";
}

TEST_F(IniFileTest, ReadsWithProfileRules) {
  // The input has bare LF line ends, blanks around names, and an [INFO] section that repeats [
  // Info ] in other case; the checks below depend on all three.
  WriteBytes("b.ini",
             "; comment\nloose=before any section\n"
             "[ Info ]\n  Name  =  spaced value  \nQuoted=\"a b\"\nSingle='x'\nHalf=\"open\nEmpty=\nNoEquals\n"
             "\tTabbed\t=\tt\t\n"
             "[Other]\nName=other\n"
             "[INFO]\nLate=in a repeated section\nName=second\n");
  auto ini = SystemFileSystem().OpenIniFile(U16Path("b.ini"));
  const struct {
    const char16_t* section;
    const char16_t* key;
    const char16_t* def;
    const char16_t* expected;
    const char* why;
  } cases[] = {
      {u"info", u"NAME", u"d", u"spaced value", "names match without case; blanks around names and values go"},
      {u"Info", u"Tabbed", u"d", u"t", "tabs count as blanks"},
      {u"Info", u"Quoted", u"d", u"a b", "enclosing double quotes are stripped"},
      {u"Info", u"Single", u"d", u"x", "enclosing single quotes are stripped"},
      {u"Info", u"Half", u"d", u"\"open", "an unmatched quote stays"},
      {u"Info", u"Empty", u"d", u"", "an empty value is not the default"},
      {u"Info", u"NoEquals", u"d", u"d", "a line without '=' is no entry"},
      {u"Info", u"Late", u"d", u"d", "only the first of repeated sections is seen"},
      {u"Info", u"Missing", u" ", u" ", "missing key gives the default, a blank too"},
      {u"Info", u"Missing", u"a  ", u"a  ", "the default keeps its trailing blanks"},
      {u"Nowhere", u"Name", u"", u"", "missing section"},
      {u"", u"loose", u"d", u"before any section", "lines before the first header form the nameless section"},
      {u"Other", u"Name", u"d", u"other", "same key in another section"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(ini->ReadString(c.section, c.key, c.def)), ToUtf8(c.expected)) << c.why;
  }
  // The nameless section is left out, the blanks inside the brackets are gone, and the repeated
  // section does not appear a second time.
  EXPECT_EQ(ini->ReadSections(), (std::vector<std::u16string>{u"Info", u"Other"}));
  // Keys come in file order with their stored spelling; NoEquals is no entry, and Late belongs to
  // the repeated section.
  EXPECT_EQ(ini->ReadSectionKeys(u"info"),
            (std::vector<std::u16string>{u"Name", u"Quoted", u"Single", u"Half", u"Empty", u"Tabbed"}));

  // Replaces the entry in the first section, not the Name=second further down. The key keeps its
  // stored capital, but the blanks around it and its value are dropped.
  ini->WriteString(u"Info", u"name", u"changed");
  // Late exists only in the repeated section, which lookups do not see, so this adds a new entry
  // after Tabbed instead of changing the old one.
  ini->WriteString(u"INFO", u"Late", u"new");
  // A write turns every LF of the file into CR LF, even on lines that are otherwise untouched.
  EXPECT_EQ(ReadBytes("b.ini"),
            "; comment\r\nloose=before any section\r\n"
            "[ Info ]\r\nName=changed\r\nQuoted=\"a b\"\r\nSingle='x'\r\nHalf=\"open\r\nEmpty=\r\nNoEquals\r\n"
            "\tTabbed\t=\tt\t\r\nLate=new\r\n"
            "[Other]\r\nName=other\r\n"
            "[INFO]\r\nLate=in a repeated section\r\nName=second\r\n")
      << "other lines are kept; a new key goes after the first section's last entry";
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
  auto ini = SystemFileSystem().OpenIniFile(U16Path("none.ini"));
  EXPECT_EQ(ini->ReadString(u"S", u"K", u"def"), u"def");
  EXPECT_TRUE(ini->ReadSections().empty());
  EXPECT_TRUE(ini->ReadSectionKeys(u"S").empty());
  EXPECT_FALSE(std::filesystem::exists(Path("none.ini"))) << "reading creates nothing";
}

TEST_F(IniFileTest, ValuesReadBackUpTo2047Characters) {
  auto ini = SystemFileSystem().OpenIniFile(U16Path("long.ini"));
  const std::u16string value(3000, u'7');
  ini->WriteString(u"S", u"K", value);
  EXPECT_EQ(ini->ReadString(u"S", u"K", u""), value.substr(0, 2047)) << "written whole, read up to 2047";
  // Exactly at the limit nothing is cut: all 2047 characters come back.
  ini->WriteString(u"S", u"K", value.substr(0, 2047));
  EXPECT_EQ(ini->ReadString(u"S", u"K", u""), value.substr(0, 2047));
}

TEST_F(IniFileTest, KeepsUtf16FilesUtf16) {
  // The length is given because the literal holds zero bytes, at which the string would otherwise
  // end: 2 bytes of mark and 10 UTF-16 units make 22. The characters -N are the bytes 2D 4E, which
  // is U+4E2D in little-endian order.
  WriteBytes("w.ini", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0-N\r\0\n\0", 22));
  auto ini = SystemFileSystem().OpenIniFile(U16Path("w.ini"));
  EXPECT_EQ(ini->ReadString(u"S", u"k", u""), u"\u4E2D") << "UTF-16LE after a byte-order mark";
  ini->WriteString(u"S", u"n", u"1");
  // The new entry adds five units, so 22 bytes become 32. In the literal, \000 ends after three
  // octal digits and the 1 that follows is the value.
  EXPECT_EQ(ReadBytes("w.ini"), std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0-N\r\0\n\0n\0=\0001\0\r\0\n\0", 32));
}

TEST_F(IniFileTest, BackslashPathsAndRefusedWrites) {
  std::filesystem::create_directory(Path("Data"));
  auto ini = SystemFileSystem().OpenIniFile(FromUtf8(dir_.string()) + u"\\Data\\User.dat");
  ini->WriteString(u"S", u"K", u"V");
  EXPECT_TRUE(std::filesystem::exists(Path("Data/User.dat"))) << "backslashes are folder separators";

  const std::u16string missing = U16Path("NoFolder") + u"/User.dat";
  // Opening succeeds even though the folder is missing; only the write throws, and its message
  // carries the path just as it was given.
  auto refused = SystemFileSystem().OpenIniFile(missing);
  try {
    refused->WriteString(u"S", u"K", u"V");
    ADD_FAILURE() << "a write into a missing folder must fail";
  } catch (const IniWriteError& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to write to " + ToUtf8(missing));
  }
  EXPECT_THROW(SystemFileSystem().OpenIniFile(U16Path("Data"))->WriteString(u"S", u"K", u"V"), IniWriteError)
      << "the name of a folder";
}

}  // namespace
}  // namespace setup
