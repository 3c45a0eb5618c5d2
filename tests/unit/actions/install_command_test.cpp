#include "actions/install_command.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace setup {
namespace {

// Every field of a parsed line, through the listing's description of it.
TEST(ParseInstallCommand, SplitsEachCommandsFields) {
  const struct {
    std::u16string line;
    std::u16string described;
  } cases[] = {
      // Keywords in any letter case; a blank around the keyword, or no bar, is not a command.
      {u"CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\Ostravin.lnk",
       u"CREATESHORTCUT target=\"$InstallDir\\QnMgr.exe\" link=\"$Desktop\\Ostravin.lnk\""},
      {u"writereg|HKEY_CURRENT_USER\\Software\\A", u"WRITEREG root=\"HKEY_CURRENT_USER\" key=\"Software\\A\""},
      {u" WriteReg|HKEY_CURRENT_USER\\Software\\B", u"not a command: unknown keyword \" WriteReg\""},
      {u"WriteReg |HKEY_CURRENT_USER\\Software\\B", u"not a command: unknown keyword \"WriteReg \""},
      {u"DELETEFILE|x", u"not a command: unknown keyword \"DELETEFILE\""},
      {u"WINEXEC", u"not a command: no \"|\""},
      {u"", u"not a command: no \"|\""},
      // CREATESHORTCUT: description and icon only when a bar follows each.
      {u"CREATESHORTCUT|a.exe|b.lnk|Desc", u"CREATESHORTCUT target=\"a.exe\" link=\"b.lnk\""},
      {u"CREATESHORTCUT|a.exe|b.lnk|Desc|i.ico",
       u"CREATESHORTCUT target=\"a.exe\" link=\"b.lnk\" description=\"Desc\""},
      {u"CREATESHORTCUT|a.exe|b.lnk|Desc|i.ico|",
       u"CREATESHORTCUT target=\"a.exe\" link=\"b.lnk\" description=\"Desc\" icon=\"i.ico\""},
      {u"CREATESHORTCUT|b.lnk", u"CREATESHORTCUT target=\"\" link=\"b.lnk\""},
      // WRITEREG: root upper-cased, value and type only before a bar, data keeps its bars and macros.
      {u"WriteReg|hkey_local_machine\\SOFTWARE\\Corbelwick\\Setup|InstallPath|reg_sz|$InstallDir",
       u"WRITEREG root=\"HKEY_LOCAL_MACHINE\" key=\"SOFTWARE\\Corbelwick\\Setup\" value=\"InstallPath\" "
       u"type=\"REG_SZ\" data=\"$InstallDir\""},
      {u"WRITEREG|HKEY_LOCAL_MACHINE\\K|D|REG_SZ|a|b|$Common Files\\x",
       u"WRITEREG root=\"HKEY_LOCAL_MACHINE\" key=\"K\" value=\"D\" type=\"REG_SZ\" data=\"a|b|$Common Files\\x\""},
      {u"WRITEREG|HKEY_LOCAL_MACHINE\\K|V|REG_SZ",
       u"WRITEREG root=\"HKEY_LOCAL_MACHINE\" key=\"K\" value=\"V\" type=\"\" data=\"REG_SZ\""},
      {u"WRITEREG|NoRoot|V|REG_SZ|x", u"WRITEREG root=\"\" key=\"NoRoot\" value=\"V\" type=\"REG_SZ\" data=\"x\""},
      // WINEXEC and UNINSTALL: program, and parameters untrimmed when a bar is there.
      {u"WinExec|$InstallDir\\QnSvcMgr.exe|-hide -wait",
       u"WINEXEC program=\"$InstallDir\\QnSvcMgr.exe\" parameters=\"-hide -wait\""},
      {u"Uninstall|$InstallDir\\QnTray.exe", u"UNINSTALL program=\"$InstallDir\\QnTray.exe\""},
      {u"UNINSTALL|u.exe| a|b ", u"UNINSTALL program=\"u.exe\" parameters=\" a|b \""},
      {u"WINEXEC|", u"WINEXEC program=\"\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUtf8(DescribeInstallCommand(ParseInstallCommand(c.line))), ToUtf8(c.described)) << ToUtf8(c.line);
  }
}

TEST(ParseInstallCommand, WinExecKeepsItsArgumentTextWhole) {
  const InstallCommand command = ParseInstallCommand(u"WinExec|$InstallDir\\a.exe| -x |y");
  const auto* winExec = std::get_if<WinExecCommand>(&command);
  ASSERT_NE(winExec, nullptr);
  EXPECT_EQ(winExec->arguments, u"$InstallDir\\a.exe| -x |y");
  EXPECT_EQ(winExec->program, u"$InstallDir\\a.exe");
  EXPECT_EQ(winExec->parameters, std::optional<std::u16string>(u" -x |y"));
}

}  // namespace
}  // namespace setup
