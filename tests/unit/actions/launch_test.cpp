/*
 * Checks how a program and its parameters become a command line, and what is done with it.
 * ParseLaunchFields splits the text and BuildLaunchCommand expands macros, adds quotes and takes
 * out the wait option. DoWinExec starts the result through the process seam with up to three
 * attempts, while DoUninstall adds it to UninstallCmdList and starts nothing.
 */
#include "actions/launch.h"

#include "action_fakes.h"

namespace setup::testing {
namespace {

class LaunchTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // The blank in this folder name makes the quoting rules visible.
    InstallPath = u"C:\\Program Files\\Corbelwick\\";
  }
};

TEST_F(LaunchTest, CommandLines) {
  // Opening quote and install folder with the doubled separator; the closing quote stands in each
  // row after the program name.
  const std::u16string q = u"\"C:\\Program Files\\Corbelwick\\\\";
  const struct {
    std::u16string args;
    // True treats -wait as an option to take out and obey; false leaves it in the parameters as
    // plain text.
    bool knowsWait;
    std::u16string line;
    bool wait;
    const char* why;
  } cases[] = {
      {u"$InstallDir\\QnSvcMgr.exe|-hide -wait", true, q + u"QnSvcMgr.exe\" -hide ", true,
       "option removed, the blank before it stays"},
      {u"$InstallDir\\a.exe|-hide -WAIT", true, q + u"a.exe\" -hide ", true, "option found without regard to case"},
      {u"$InstallDir\\a.exe|-hide -wait -x", true, q + u"a.exe\" -hide  -x", true, "two blanks where it stood"},
      {u"$InstallDir\\a.exe|-wait", true, q + u"a.exe\"", true, "option alone"},
      {u"$InstallDir\\a.exe|-wait -wait", true, q + u"a.exe\"  -wait", true, "removed once"},
      {u"$InstallDir\\a.exe|  \t ", true, q + u"a.exe\"", false, "blank parameters"},
      {u"$InstallDir\\a.exe| -d=$InstallDir -e=$InstallDir ", true,
       q + u"a.exe\" -d=C:\\Program Files\\Corbelwick\\ -e=$InstallDir", false, "trimmed; first macro only"},
      {u"$InstallDir\\QnTray.exe|-quit", false, q + u"QnTray.exe\" -quit", false, "uninstall"},
      {u"$InstallDir\\a.exe|-uninstall -wait", false, q + u"a.exe\" -uninstall -wait", false, "uninstall keeps -wait"},
      {u"$InstallDir\\a.exe", true, q + u"a.exe\"", false, "program alone with a blank in its path is quoted"},
      {u"$Windows\\a.exe", true, u"C:\\Windows\\a.exe", false, "program alone without a blank stays unquoted"},
      {u"\"C:\\A B\\a.exe\"", true, u"\"C:\\A B\\a.exe\"", false, "already quoted"},
      {u"$Other\\a.exe|-x", true, u"\"\" -x", false, "unknown macro: empty path"},
  };
  for (const auto& c : cases) {
    const auto command = BuildLaunchCommand(ParseLaunchFields(c.args), c.knowsWait, InstallPath, folders);
    ASSERT_TRUE(command) << c.why;
    EXPECT_EQ(command->commandLine, c.line) << c.why;
    EXPECT_EQ(command->wait, c.wait) << c.why;
  }
  // No program, or one that begins with a backslash, gives no command at all. An unknown macro
  // differs: it still gives a command, with an empty quoted path.
  for (const char16_t* args : {u"", u"|-x", u"\\a.exe|-x", u"\\a.exe"}) {
    EXPECT_FALSE(BuildLaunchCommand(ParseLaunchFields(args), true, InstallPath, folders)) << ToUtf8(args);
  }
}

TEST_F(LaunchTest, WinExecStartsOnceHiddenAndWaits) {
  // Two characters that code page 936 can write, so the bytes of the converted command line can be
  // checked: U+5B89 becomes B0 B2 and U+88C5 becomes D7 B0.
  InstallPath = u"C:\\\u5B89\u88C5\\";
  EXPECT_EQ(DoWinExec(context, u"$InstallDir\\a.exe|-wait").status, WinExecStatus::Started);
  ASSERT_EQ(processes.requests.size(), 1u) << "a successful start ends the attempts";
  // The path has no blank and is quoted all the same, because a parameter field follows the
  // program.
  EXPECT_EQ(processes.requests[0].commandLine, "\"C:\\\xB0\xB2\xD7\xB0\\\\a.exe\"") << "ANSI code page";
  EXPECT_TRUE(processes.requests[0].wait);
  // One attempt costs one wait of 100 ms and one round of window messages.
  EXPECT_EQ(clock.sleeps, std::vector<uint32_t>{100});
  EXPECT_EQ(view.messagePumps, 1);
}

// Every start fails, so the three attempts are used up: three requests, three waits of 100 ms and
// three message rounds.
TEST_F(LaunchTest, WinExecRetriesAFailedStartThreeTimes) {
  processes.startSucceeds = false;
  processes.startError = kErrorAccessDenied;
  const WinExecResult result = DoWinExec(context, u"$InstallDir\\a.exe|-x");
  EXPECT_EQ(result.status, WinExecStatus::StartFailed);
  EXPECT_EQ(result.error.code, kErrorAccessDenied) << "the reason of the last attempt";
  EXPECT_EQ(processes.requests.size(), 3u);
  EXPECT_EQ(clock.sleeps, (std::vector<uint32_t>{100, 100, 100}));
  EXPECT_EQ(view.messagePumps, 3);
}

TEST_F(LaunchTest, WinExecWithoutProgramStartsNothing) {
  EXPECT_EQ(DoWinExec(context, u"|-x").status, WinExecStatus::NoProgram);
  EXPECT_TRUE(processes.requests.empty());
}

TEST_F(LaunchTest, UninstallRecordsCommandLines) {
  EXPECT_TRUE(DoUninstall(context, UninstallCommand{ParseLaunchFields(u"$InstallDir\\QnTray.exe|-quit")}));
  EXPECT_FALSE(DoUninstall(context, UninstallCommand{ParseLaunchFields(u"")}));
  EXPECT_TRUE(DoUninstall(context, UninstallCommand{ParseLaunchFields(u"$Windows\\x.exe")}));
  // Two lines from three calls: the empty one returns false and adds nothing. The second line has
  // neither parameters nor a blank, so it stays unquoted.
  EXPECT_EQ(UninstallCmdList->Lines(),
            (std::vector<std::u16string>{u"\"C:\\Program Files\\Corbelwick\\\\QnTray.exe\" -quit", u"C:\\Windows\\x.exe"}));
  EXPECT_TRUE(processes.requests.empty());
}

}  // namespace
}  // namespace setup::testing
