/*
 * Feeds whole parameter strings to ParseSetupCommandLine and checks four settings in its result:
 * silent, help, target folder and log file. Switch names match in any letter case and only as a
 * complete argument or at the start of one, while folder text keeps its case. A folder that is
 * missing, empty or left in an open quote comes back as empty text.
 */
#include "cmdline/setup_switches.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace setup {
namespace {

// The command lines people and deployment tools write.
TEST(ParseSetupCommandLine, SwitchesAndFolder) {
  struct Case {
    const char16_t* param;
    bool silent;
    const char16_t* folder;
    const char* why;
  };
  // An unquoted /d=C:\Some Where falls into the arguments /d=C:\Some and Where, so the folder is
  // cut and the rest has no effect.
  const Case cases[] = {
      {u"", false, u"", "no parameters: interactive, default folder"},
      {u"/S", true, u"", "any letter case"},
      {u"/s /d=\"C:\\Some Folder\"", true, u"C:\\Some Folder", "quoted folder keeps blanks and case"},
      {u"\"/d=C:\\Some Where\" /s", true, u"C:\\Some Where", "the whole argument quoted (PowerShell, tools)"},
      {u"/D=\"D:\\Apps X\\Mine\" /s", true, u"D:\\Apps X\\Mine", "upper-case switch, case of the folder kept"},
      {u"/d=E:\\Tools\\Prog /other", false, u"E:\\Tools\\Prog", "unquoted folder ends at the first blank"},
      {u"/d=C:\\Some Where", false, u"C:\\Some", "unquoted folder with a blank: cut there, documented"},
      {u"/s /d=", true, u"", "/d= at the end of the line: no folder"},
      {u"/d=\"C:\\Open quote", false, u"", "a quote with no closing quote: no folder"},
      {u"/d=\"\"", false, u"", "empty quotes: no folder"},
      {u"-x /silent", false, u"", "/silent is no /s"},
      {u"/d=C:/Software/Ostravin", false, u"C:/Software/Ostravin", "\"/s\" inside the folder is not the switch"},
      {u"\"/d=C:\\a /s\"", false, u"C:\\a /s", "nor inside a quoted argument"},
      {u"/d=X /d=Y", false, u"X", "the first /d= counts"},
      {u"/s\t/d=D:\\A", true, u"D:\\A", "a tab separates as a blank does"},
  };
  for (const Case& c : cases) {
    const SetupCommandLine o = ParseSetupCommandLine(c.param);
    EXPECT_EQ(o.bSilent, c.silent) << c.why;
    EXPECT_EQ(ToUtf8(o.sCmdPath), ToUtf8(c.folder)) << c.why;
  }
}

TEST(ParseSetupCommandLine, HelpAndLog) {
  EXPECT_TRUE(ParseSetupCommandLine(u"/?").bHelp);
  EXPECT_TRUE(ParseSetupCommandLine(u"/s /?").bHelp);
  EXPECT_FALSE(ParseSetupCommandLine(u"/s /d=C:\\Apps").bHelp);
  EXPECT_FALSE(ParseSetupCommandLine(u"?").bHelp);
  // The argument starts with /d=, so the /? further in is folder text.
  EXPECT_FALSE(ParseSetupCommandLine(u"/d=C:\\/?x").bHelp) << "inside a folder";
  // Quotes around the whole argument keep the blank in the value, and /LOG= matches despite its
  // upper case.
  EXPECT_EQ(ToUtf8(ParseSetupCommandLine(u"/s \"/LOG=C:\\Deploy Logs\\setup.log\"").logFile),
            "C:\\Deploy Logs\\setup.log");
  EXPECT_EQ(ParseSetupCommandLine(u"/s").logFile, u"");
}

}  // namespace
}  // namespace setup
