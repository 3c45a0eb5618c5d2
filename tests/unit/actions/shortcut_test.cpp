/*
 * Checks how a shortcut command, a line of fields divided by bars, becomes one request to the link
 * maker. Each test passes text through ParseCreateShortCutArguments and DoCreateShortCut, then
 * reads what the fakes for links, files and the file list took down. The result is empty when the
 * command names no usable target or link; otherwise it carries the step reached and the error.
 */
#include "actions/shortcut.h"

#include "action_fakes.h"

namespace setup::testing {
namespace {

class ShortcutTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // The path ends in a backslash and the commands add another after $InstallDir, so
    // $InstallDir\a.exe is expected as D:\Soft\\a.exe, with both.
    InstallPath = u"D:\\Soft\\";
  }
};

TEST_F(ShortcutTest, FieldsAndExpansion) {
  // Description and icon count only when a bar follows them, while the link may end the text:
  // target|link|Tip gives no description, and target|link|Tip|icon gives Tip but no icon.
  const struct {
    std::u16string args;
    std::string target, link8, description, icon;
    const char* why;
  } cases[] = {
      {u"$InstallDir\\QnMgr.exe|$Desktop\\Ostravin.lnk", "D:\\Soft\\\\QnMgr.exe", "C:\\Users\\u\\Desktop\\Ostravin.lnk",
       "", "", "target and link only"},
      {u"$InstallDir\\a.exe|$Desktop\\a.lnk|Tip", "D:\\Soft\\\\a.exe", "C:\\Users\\u\\Desktop\\a.lnk", "", "",
       "description without a bar after it is ignored"},
      {u"$InstallDir\\a.exe|$Desktop\\a.lnk|Tip|$InstallDir\\a.ico|", "D:\\Soft\\\\a.exe",
       "C:\\Users\\u\\Desktop\\a.lnk", "Tip", "D:\\Soft\\\\a.ico", "all four fields"},
      {u"$InstallDir\\a.exe|$Desktop\\a.lnk|Tip|$InstallDir\\a.ico", "D:\\Soft\\\\a.exe",
       "C:\\Users\\u\\Desktop\\a.lnk", "Tip", "", "icon without a bar after it is ignored"},
      {u"$InstallDir\\a.exe|$Desktop\\a.lnk|$Windows|\\a.ico|", "D:\\Soft\\\\a.exe", "C:\\Users\\u\\Desktop\\a.lnk",
       "$Windows", "", "description unexpanded; an icon naming no path gives no icon"},
  };
  for (const auto& c : cases) {
    links.requests.clear();
    ASSERT_EQ(DoCreateShortCut(context, ParseCreateShortCutArguments(c.args)), LinkResult{}) << c.why;
    ASSERT_EQ(links.requests.size(), 1u) << c.why;
    const auto& r = links.requests[0];
    EXPECT_EQ(r.targetAnsi, c.target) << c.why;
    EXPECT_EQ(ToUtf8(r.linkFile), c.link8) << c.why;
    EXPECT_EQ(r.descriptionAnsi, c.description) << c.why;
    EXPECT_EQ(r.iconFileAnsi, c.icon) << c.why;
  }
}

TEST_F(ShortcutTest, FieldsNamingNoPathDoNothing) {
  // An empty field and one that is only a backslash and a file name both count as naming no path.
  for (const char16_t* args : {u"|$Desktop\\a.lnk", u"$InstallDir\\a.exe|", u"\\a.exe|$Desktop\\a.lnk",
                               u"$InstallDir\\a.exe|\\a.lnk", u"no bar at all"}) {
    EXPECT_FALSE(DoCreateShortCut(context, ParseCreateShortCutArguments(args))) << ToUtf8(args);
  }
  EXPECT_TRUE(links.requests.empty());
  EXPECT_TRUE(FileList->Empty());
}

TEST_F(ShortcutTest, FolderIsCreatedBeforeTheSave) {
  // Programs is there and the two levels below it are not, so exactly those two are made, parent
  // first.
  files.dirs = {u"C:\\ProgramData", u"C:\\ProgramData\\Programs"};
  DoCreateShortCut(context,
                   ParseCreateShortCutArguments(u"$InstallDir\\QnMgr.exe|$Programs\\Ostravin\\Sub\\Ostravin.lnk"));
  EXPECT_EQ(files.created, (std::vector<std::u16string>{u"C:\\ProgramData\\Programs\\Ostravin",
                                                         u"C:\\ProgramData\\Programs\\Ostravin\\Sub"}));
}

TEST_F(ShortcutTest, LinkFileIsRecordedWhateverTheOutcome) {
  // folderMade shows the order of work: starting COM and creating the link object come before the
  // folder is made, and saving comes after, so only the first two failures leave no folder.
  const struct {
    LinkStep step;
    bool folderMade;
  } cases[] = {
      {LinkStep::Created, true},
      {LinkStep::ComInitFailed, false},
      {LinkStep::CreateInstanceFailed, false},
      {LinkStep::SaveFailed, true},
  };
  for (const auto& c : cases) {
    FileList->Clear();
    files.created.clear();
    files.dirs.clear();
    links.stopAt = c.step;
    // Set for Created as well, where the result must still report kOsSuccess.
    links.error = FailedWith(kErrorAccessDenied);
    const auto command = ParseCreateShortCutArguments(u"$InstallDir\\a.exe|$Desktop\\x\\a.lnk");
    const auto result = DoCreateShortCut(context, command);
    ASSERT_TRUE(result) << static_cast<int>(c.step);
    EXPECT_EQ(result->step, c.step);
    EXPECT_EQ(result->error, c.step == LinkStep::Created ? kOsSuccess : FailedWith(kErrorAccessDenied))
        << static_cast<int>(c.step) << ": the reason comes back with a failure";
    EXPECT_EQ(FileList->Lines(), std::vector<std::u16string>{u"C:\\Users\\u\\Desktop\\x\\a.lnk"});
    EXPECT_EQ(!files.created.empty(), c.folderMade) << static_cast<int>(c.step);
  }
}

TEST_F(ShortcutTest, ChineseTextGoesOutInTheAnsiCodePage) {
  DoCreateShortCut(context, ParseCreateShortCutArguments(
                                u"$InstallDir\\a.exe|$Desktop\\\u5B89\u88C5.lnk|\u5B89\u88C5|$InstallDir\\a.ico|"));
  ASSERT_EQ(links.requests.size(), 1u);
  // The two characters become four bytes, B0 B2 and D7 B0 in code page 936.
  EXPECT_EQ(links.requests[0].descriptionAnsi, "\xB0\xB2\xD7\xB0");
  EXPECT_EQ(links.requests[0].linkFile, u"C:\\Users\\u\\Desktop\\\u5B89\u88C5.lnk") << "link name stays UTF-16";
}

}  // namespace
}  // namespace setup::testing
