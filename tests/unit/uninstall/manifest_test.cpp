/*
 * Turns manifest bytes into lists of files, registry keys and commands and checks what the parser
 * keeps, merges and counts as ignored. The first test feeds it short texts in code page 936. The
 * second starts at the other end: the setup's command pass and its writer produce the file, which
 * is then parsed and planned. It fails as soon as writer, reader and plan disagree about the
 * format.
 */
#include "uninstall/manifest.h"

#include <gtest/gtest.h>

#include <vector>

#include "actions/registration.h"
#include "platform/codepage.h"
#include "uninstall/removal_plan.h"
#include "unit/actions/action_fakes.h"

namespace setup::testing {
namespace {

using Lines = std::vector<std::u16string>;

// A section collects lines until the next heading and may be opened again later. Repeated lines
// are kept once and are not counted as ignored. The count covers entries outside a known section,
// not the headings: "[Extra]" followed by one line gives 1, and so does "[files]", which differs
// in case.
TEST(ManifestTest, Sections) {
  SetHostAnsiCodePage(kCodePageGbk);
  const struct {
    const char* name;
    std::u16string text;  // converted to code page 936 bytes
    Lines files, regPaths, commands;
    int ignored;
  } cases[] = {
      {"empty file", u"", {}, {}, {}, 0},
      {"empty sections", u"[Files]\r\n[RegPath]\r\n[Uninstall]\r\n", {}, {}, {}, 0},
      {"as the setup writes it",
       u"[Files]\r\nC:\\P\\Corbelwick\\a.exe\r\n[RegPath]\r\nHKEY_LOCAL_MACHINE\\Software\\X\r\n[Uninstall]\r\n"
       u"\"C:\\P Q\\Corbelwick\\\\QnTray.exe\" -quit\r\n",
       {u"C:\\P\\Corbelwick\\a.exe"}, {u"HKEY_LOCAL_MACHINE\\Software\\X"}, {u"\"C:\\P Q\\Corbelwick\\\\QnTray.exe\" -quit"}, 0},
      {"no line break at the end", u"[Files]\r\nC:\\a\r\n[Uninstall]\r\nC:\\b -x", {u"C:\\a"}, {}, {u"C:\\b -x"}, 0},
      {"unknown section is read past", u"[Files]\r\nC:\\a\r\n[Extra]\r\nC:\\b\r\n[Files]\r\nC:\\c\r\n",
       {u"C:\\a", u"C:\\c"}, {}, {}, 1},
      {"headings compare exactly", u"[files]\r\nC:\\a\r\n", {}, {}, {}, 1},
      {"lines before the first heading", u"C:\\a\r\n[Files]\r\nC:\\b\r\n", {u"C:\\b"}, {}, {}, 1},
      {"duplicated lines and headings", u"[Files]\r\nC:\\a\r\nC:\\a\r\n[RegPath]\r\nHKEY_USERS\\k\r\n[Files]\r\nC:\\a\r\nC:\\b\r\n"
       u"[RegPath]\r\nHKEY_USERS\\k\r\n",
       {u"C:\\a", u"C:\\b"}, {u"HKEY_USERS\\k"}, {}, 0},
      {"empty lines, LF and CR alone", u"[Files]\n\nC:\\a\rC:\\b\r\n\r\n", {u"C:\\a", u"C:\\b"}, {}, {}, 0},
      {"Chinese names in code page 936", u"[Files]\r\nC:\\程序\\卸载Ostravin.lnk\r\n", {u"C:\\程序\\卸载Ostravin.lnk"}, {}, {}, 0},
  };
  for (const auto& c : cases) {
    const UninstallManifest m = ParseManifest(ToCodePage(kCodePageGbk, c.text));
    EXPECT_EQ(m.files, c.files) << c.name;
    EXPECT_EQ(m.regPaths, c.regPaths) << c.name;
    EXPECT_EQ(m.commands, c.commands) << c.name;
    EXPECT_EQ(m.ignoredLines, c.ignored) << c.name;
  }
}

// The setup's own writer, fed by its command pass, produces what the reader and the plan expect:
// the doubled separators of "$InstallDir\..." are kept by the reader and collapsed by the plan.
TEST_F(ActionsTest, ManifestWrittenByTheSetupReadsBack) {
  // The install path ends in a separator, so "$InstallDir\QnTray.exe" expands to a path with two
  // of them in a row.
  InstallPath = u"C:\\Program Files\\Corbelwick\\";
  FileList->Add(u"[Files]");
  FileList->Add(InstallPath + u"QnMgr.exe");
  FileList->Add(u"C:\\Program Files\\Common Files\\Corbelwick\\shared.txt");
  for (const char16_t* line : {
           u"CreateShortCut|$InstallDir\\QnMgr.exe|$Programs\\Ostravin\\卸载Ostravin.lnk",
           u"WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir",
           u"WriteReg|hkey_local_machine\\SOFTWARE\\Corbelwick\\Example\\components",
           u"Uninstall|$InstallDir\\QnTray.exe|-quit",
           u"Uninstall|$InstallDir\\QnSvcMgr.exe",
       }) {
    CmdList->Add(line);
  }
  // The command pass has to run before the data is saved: it adds the shortcut, the keys and the
  // commands that the writer puts into the file.
  InstallActions(context);
  ASSERT_EQ(SaveUninstallData(session, files), SaveManifestResult::Saved);

  const UninstallManifest m = ParseManifest(files.saved[InstallPath + u"Uninstall.dat"]);
  // The shortcut comes last, after the entries that were in the list before the pass.
  EXPECT_EQ(m.files, (Lines{u"C:\\Program Files\\Corbelwick\\QnMgr.exe", u"C:\\Program Files\\Common Files\\Corbelwick\\shared.txt",
                            u"C:\\ProgramData\\Programs\\Ostravin\\卸载Ostravin.lnk"}));
  // The root is written in upper case whatever the command said, while the rest of the key keeps
  // its spelling.
  EXPECT_EQ(m.regPaths, (Lines{u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup",
                               u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components"}));
  // The program is quoted because its path may hold spaces. Without arguments nothing follows the
  // closing quote.
  EXPECT_EQ(m.commands, (Lines{u"\"C:\\Program Files\\Corbelwick\\\\QnTray.exe\" -quit",
                               u"\"C:\\Program Files\\Corbelwick\\\\QnSvcMgr.exe\""}));
  EXPECT_EQ(m.ignoredLines, 0);

  const RemovalPlan plan = PlanRemoval(m, MakeAllowedFolders(InstallPath, folders), InstallPath + u"unstall.exe");
  EXPECT_TRUE(plan.refused.empty());
  ASSERT_EQ(plan.files.size(), 3u);
  // A shortcut outside the install folder is taken as well, as it lies in an allowed shell folder.
  EXPECT_EQ(plan.files[2].path, u"C:\\ProgramData\\Programs\\Ostravin\\卸载Ostravin.lnk");
}

}  // namespace
}  // namespace setup::testing
