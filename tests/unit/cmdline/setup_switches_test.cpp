#include "cmdline/setup_switches.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace setup {
namespace {

TEST(ParseSetupCommandLine, SwitchesAndFolder) {
  struct Case {
    const char16_t* param;
    bool silent;
    const char16_t* folder;
    const char* why;
  };
  const Case cases[] = {
      {u"", false, u"", "no parameters: interactive, default folder"},
      {u"/S", true, u"", "the silent test runs on the lower-cased text"},
      {u"/s /d=\"C:\\Some Folder\"", true, u"C:\\Some Folder", "quoted folder keeps blanks and case"},
      {u"/D=\"D:\\Apps X\\Mine\" /s", true, u"D:\\Apps X\\Mine", "upper-case switch, case of the folder kept"},
      {u"/d=E:\\Tools\\Prog /other", false, u"E:\\Tools\\Prog", "unquoted folder ends at the first blank"},
      {u"/d=E:\\Tools", false, u"E:\\Tools", "unquoted folder at the end of the line"},
      {u"/s /d=", true, u"", "/d= at the end of the line: no folder"},
      {u"/d=\"C:\\Open quote", false, u"", "a quote with no closing quote: no folder"},
      {u"/d=\"\"", false, u"", "empty quotes: no folder"},
      {u"-x /silent", true, u"", "a plain substring test: /silent counts"},
      // The reading's other consequences, kept as they are:
      {u"/d=C:/src", true, u"C:/src", "\"/s\" inside the folder counts as the switch"},
      {u"/d=D:\\A\tB", false, u"D:\\A\tB", "a tab is no blank: the folder runs on"},
      {u"APPS /d=apps", false, u"APPS", "the folder is copied from where its text first occurs"},
      {u"/d=X /d=Y", false, u"X", "the first /d= counts"},
  };
  for (const Case& c : cases) {
    const SetupCommandLine o = ParseSetupCommandLine(c.param);
    EXPECT_EQ(o.bSilent, c.silent) << c.why;
    EXPECT_EQ(ToUtf8(o.sCmdPath), ToUtf8(c.folder)) << c.why;
  }
}

TEST(ParseSetupCommandLine, HelpSwitch) {
  EXPECT_TRUE(ParseSetupCommandLine(u"/?").bHelp);
  EXPECT_TRUE(ParseSetupCommandLine(u"/s /?").bHelp) << "anywhere, like /s";
  EXPECT_FALSE(ParseSetupCommandLine(u"/s /d=C:\\Apps").bHelp);
  EXPECT_FALSE(ParseSetupCommandLine(u"?").bHelp);
}

}  // namespace
}  // namespace setup
