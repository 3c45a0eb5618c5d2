/*
 * Checks the steps after the files are in place: InstallActions, the uninstall manifest and the
 * uninstall entry in the registry. InstallActions copies settings and the hardware ID to the
 * registry, then runs CmdList and shows the ending. It also gathers links, key paths and uninstall
 * commands into FileList, so SaveUninstallData must come after it. Settings go to a real file
 * below dir_, while the manifest goes to the fake file system.
 */
#include "actions/registration.h"

#include <filesystem>

#include "action_fakes.h"
#include "settings/config.h"

namespace setup::testing {
namespace {

class RegistrationTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // The settings file is a real one, so its folder has to exist on disk; tests that remove it
    // make the write fail.
    std::filesystem::create_directory(dir_ / "Data");
  }
  void WriteSetting(const std::u16string& key, const std::u16string& value) {
    TConfig config(files);
    config.Open(InstallPath + u"Data\\User.dat");
    config.WriteString(u"BaseInfo", key, value);
  }
  std::u16string ReadSetting(const std::u16string& key) {
    // A new TConfig opens the file again, so the value is what was stored there. The default tells
    // a missing entry from an empty one.
    TConfig config(files);
    config.Open(InstallPath + u"Data\\User.dat");
    return config.ReadString(u"BaseInfo", key, u"<none>");
  }
  std::string SetupValue(const std::string& name) {
    const auto v = registry.QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup", name);
    if (!v) return "<none>";
    EXPECT_EQ(v->type, kRegSz) << name;
    return v->data;
  }
  // The file entry and the library must carry the same path: the read checks for the file first
  // and then loads it.
  void WithHardwareId(const std::string& uuid, const std::string& hardId) {
    files.files.insert(InstallPath + u"Tavicore.dll");
    libraries.libraries[InstallPath + u"Tavicore.dll"] = {{"getVireoUUID", uuid}, {"gethardid", hardId}};
  }
  std::string Path8() const { return ToUtf8(InstallPath); }
};

TEST_F(RegistrationTest, BaseInformationReachesSettingsAndRegistry) {
  WriteSetting(u"Channel", u"web");
  WriteSetting(u"MainVersion", u"3.2.1.0");
  WithHardwareId("UUID-7", "HW-9");
  const auto result = InstallActions(context);
  EXPECT_TRUE(result.settingsWritten);
  EXPECT_EQ(ReadSetting(u"InstallDateTime"), u"2011-05-20 14:03:09");
  EXPECT_EQ(SetupValue("InstallTime"), Sz("2011-05-20 14:03:09"));
  EXPECT_EQ(SetupValue("Channel"), Sz("web"));
  // Copied from the settings file, as is the channel above, so both have to be written before
  // InstallActions runs.
  EXPECT_EQ(SetupValue("MainVersion"), Sz("3.2.1.0"));
  EXPECT_EQ(SetupValue("ProductID"), Sz(" ")) << "missing entry: one blank";
  EXPECT_EQ(SetupValue("UUID"), Sz("UUID-7-HW-9"));
  EXPECT_EQ(ReadSetting(u"HardwareID"), u"UUID-7-HW-9");
  EXPECT_EQ(view.events, (std::vector<std::u16string>{u"status:设置基本信息......", u"status:正在获取硬件信息......",
                                                       u"finish-page"}));
}

TEST_F(RegistrationTest, IncompleteHardwareIdWritesNeitherEntry) {
  // With one text empty the ID counts as incomplete, and no half of it may be stored.
  WithHardwareId("", "HW-9");
  InstallActions(context);
  EXPECT_EQ(SetupValue("UUID"), "<none>");
  EXPECT_EQ(ReadSetting(u"HardwareID"), u"<none>");
}

TEST_F(RegistrationTest, CommandPassRunsAfterTheBaseValues) {
  // The base step first writes "web" to the registry; the command line then replaces it with
  // "pkg". In the reverse order "web" would win.
  WriteSetting(u"Channel", u"web");
  CmdList->Add(u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|Channel|REG_SZ|pkg");
  InstallActions(context);
  EXPECT_EQ(SetupValue("Channel"), Sz("pkg"));
}

TEST_F(RegistrationTest, SettingsFileThatCannotBeWrittenDoesNotStopTheInstall) {
  // Without its folder the settings file cannot be created, yet the registry values, the command
  // pass and the finish page must still come.
  std::filesystem::remove_all(dir_ / "Data");
  WithHardwareId("U", "H");
  CmdList->Add(u"Uninstall|$InstallDir\\QnTray.exe|-quit");
  const auto result = InstallActions(context);
  EXPECT_FALSE(result.settingsWritten);
  EXPECT_EQ(SetupValue("InstallTime"), Sz("2011-05-20 14:03:09"));
  EXPECT_EQ(SetupValue("UUID"), Sz("U-H"));
  // The uninstall command is the last entry of FileList, because its section is appended after the
  // others.
  EXPECT_EQ(FileList->Lines().back(), u"\"" + InstallPath + u"\\QnTray.exe\" -quit");
  EXPECT_EQ(view.events.back(), u"finish-page");
}

TEST_F(RegistrationTest, PartnerAndSilentEnding) {
  // The presence of this file is what makes the partner offer appear.
  files.files.insert(InstallPath + u"Pellinor\\PellinorSetup.exe");
  view.silent = true;
  EXPECT_TRUE(InstallActions(context).partnerOffered);
  // A silent run ends with Finish in place of the finish page, after the partner option. The last
  // two events are enough to show it.
  EXPECT_EQ(std::vector<std::u16string>(view.events.end() - 2, view.events.end()),
            (std::vector<std::u16string>{u"partner", u"finish"}));
}

// The commands are mixed on purpose. The manifest sorts them by kind and keeps their order within
// a kind: files, links, key paths, uninstall commands. The two spellings of the Setup key give one
// line, the first, and the WinExec line leaves no trace.
TEST_F(RegistrationTest, ManifestBytes) {
  const std::string p = Path8();
  FileList->Add(u"[Files]");
  FileList->Add(InstallPath + u"QnMgr.exe");
  FileList->Add(InstallPath + u"Data\\User.dat");
  for (const char16_t* line : {
           u"CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\Ostravin.lnk",
           u"WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir",
           u"CreateShortCut|$InstallDir\\QnMgr.exe|$Programs\\Ostravin\\Ostravin.lnk",
           u"Uninstall|$InstallDir\\QnTray.exe|-quit",
           u"WriteReg|hkey_local_machine\\SOFTWARE\\Corbelwick\\Setup|Channel|REG_SZ|x",
           u"CreateShortCut|$InstallDir\\unstall.exe|$Programs\\Ostravin\\Uninstall.lnk",
           u"WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick",
           u"WinExec|$InstallDir\\QnSvcMgr.exe|-hide -wait",
           u"Uninstall|$InstallDir\\QnSvcMgr.exe",
       }) {
    CmdList->Add(line);
  }
  // This fills FileList with the links and the two extra sections; the save below writes the list
  // as it then stands.
  InstallActions(context);
  ASSERT_EQ(SaveUninstallData(session, files), SaveManifestResult::Saved);
  // Lines end in CR LF. The last command has no parameters and stays unquoted, which holds as long
  // as the temporary folder's path has no blank.
  const std::string expected = "[Files]\r\n" + p + "QnMgr.exe\r\n" + p + "Data\\User.dat\r\n" +
                               "C:\\Users\\u\\Desktop\\Ostravin.lnk\r\n" +
                               "C:\\ProgramData\\Programs\\Ostravin\\Ostravin.lnk\r\n" +
                               "C:\\ProgramData\\Programs\\Ostravin\\Uninstall.lnk\r\n" +
                               "[RegPath]\r\n"
                               "HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup\r\n"
                               "HKEY_CURRENT_USER\\Software\\Corbelwick\r\n"
                               "[Uninstall]\r\n\"" +
                               p + "\\QnTray.exe\" -quit\r\n" + p + "\\QnSvcMgr.exe\r\n";
  EXPECT_EQ(files.saved[InstallPath + u"Uninstall.dat"], expected);
}

// A section header is written only when it has lines to follow; a WinExec line adds to neither
// section.
TEST_F(RegistrationTest, ManifestWithoutRegistryOrUninstallLinesHasNoSuchSections) {
  FileList->Add(u"[Files]");
  CmdList->Add(u"WinExec|$InstallDir\\a.exe");
  InstallActions(context);
  SaveUninstallData(session, files);
  EXPECT_EQ(files.saved[InstallPath + u"Uninstall.dat"], "[Files]\r\n");
}

TEST_F(RegistrationTest, ManifestUsesTheAnsiCodePage) {
  // Only the manifest is saved here, through the fake, so the folder need not exist. TearDown
  // works from dir_ and still removes the temporary one.
  InstallPath = u"C:\\\u5B89\u88C5\\";
  FileList->Add(u"[Files]");
  FileList->Add(InstallPath + u"a.exe");
  ASSERT_EQ(SaveUninstallData(session, files), SaveManifestResult::Saved);
  EXPECT_EQ(files.saved[u"C:\\\u5B89\u88C5\\Uninstall.dat"], "[Files]\r\nC:\\\xB0\xB2\xD7\xB0\\a.exe\r\n");
}

TEST_F(RegistrationTest, ManifestIsNeverReplacedByNothing) {
  // The list exists but is empty; after the reset below there is no list at all. Both give
  // NothingToSave, so no empty file takes the place of an earlier manifest.
  EXPECT_EQ(SaveUninstallData(session, files), SaveManifestResult::NothingToSave);
  FileList.reset();
  EXPECT_EQ(SaveUninstallData(session, files), SaveManifestResult::NothingToSave);
  EXPECT_TRUE(files.saved.empty());
  FileList = std::make_unique<TStringList>();
  // The header alone already counts as content, so the save is attempted and the exception from
  // the fake comes back as WriteFailed.
  FileList->Add(u"[Files]");
  files.refuseSave = true;
  EXPECT_EQ(SaveUninstallData(session, files), SaveManifestResult::WriteFailed);
}

TEST_F(RegistrationTest, NothingIsWrittenThroughALinkInTheInstallFolder) {
  // "Data" leads to a real folder elsewhere, which must stay empty; the fake file system reports
  // the entries named below as links.
  const std::filesystem::path elsewhere = dir_.string() + "-elsewhere";
  std::filesystem::create_directories(elsewhere);
  std::filesystem::remove_all(dir_ / "Data");
  // A real link on disk in all rows. What varies is whether the fake reports it as one, so the
  // first row does write through it.
  std::filesystem::create_directory_symlink(elsewhere, dir_ / "Data");
  FileList->Add(u"[Files]");
  FileList->Add(InstallPath + u"QnMgr.exe");
  WithHardwareId("U", "H");
  const struct {
    const char* what;
    std::u16string link;
    bool settingsWritten;
    SaveManifestResult manifest;
  } cases[] = {
      {"no link", u"", true, SaveManifestResult::Saved},
      {"settings folder linked", u"Data", false, SaveManifestResult::Saved},
      {"manifest linked", u"Uninstall.dat", true, SaveManifestResult::WriteFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Links and saved files start empty for each row; the registry and FileList carry over from
    // the row before.
    files.links.clear();
    files.saved.clear();
    if (!c.link.empty()) files.links.insert(InstallPath + c.link);
    const auto result = InstallActions(context);
    EXPECT_EQ(result.settingsWritten, c.settingsWritten);
    EXPECT_EQ(SetupValue("UUID"), Sz("U-H")) << "the registry values come all the same";
    // A linked settings folder does not hold back the manifest, and a linked manifest does not
    // hold back the settings: each is checked by itself.
    EXPECT_EQ(SaveUninstallData(session, files), c.manifest);
    EXPECT_EQ(files.saved.count(InstallPath + u"Uninstall.dat"), c.manifest == SaveManifestResult::Saved ? 1u : 0u);
    if (!c.settingsWritten) EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "nothing went through the link";
    // Without this the file from the first row would still be there when the second row expects an
    // empty folder. Removing a file that is not there is no error.
    std::filesystem::remove(elsewhere / "User.dat");  // written through by the case without links
  }
  std::filesystem::remove_all(elsewhere);
}

TEST_F(RegistrationTest, UninstallEntry) {
  // DisplayVersion is taken from this entry; the paths in the other values come from InstallPath.
  WriteSetting(u"MainVersion", u"3.2.1.0");
  EXPECT_TRUE(WriteUninstallInfo(session, files, registry));
  const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick";
  const std::string p = Path8();
  const struct {
    const char* name;
    uint32_t type;
    std::string data;
  } values[] = {
      {"DisplayIcon", kRegSz, Sz("\"" + p + "QnMgr.exe\"")},
      {"DisplayName", kRegSz, Sz("Ostravin")},
      {"DisplayVersion", kRegSz, Sz("3.2.1.0")},
      {"HelpLink", kRegSz, Sz(SETUP_HELP_LINK)},
      {"Publisher", kRegSz, Sz("Halvoret")},
      {"UninstallString", kRegSz, Sz("\"" + p + "unstall.exe\"")},
      {"NoModify", kRegDword, std::string("\x01\0\0\0", 4)},
      {"NoRepair", kRegDword, std::string("\x01\0\0\0", 4)},
  };
  std::vector<std::string> order;
  for (const auto& v : values) {
    order.push_back(v.name);
    const auto got = registry.QueryValue(RegRoot::LocalMachine, key, v.name);
    ASSERT_TRUE(got) << v.name;
    EXPECT_EQ(got->type, v.type) << v.name;
    EXPECT_EQ(got->data, v.data) << v.name;
  }
  // Comparing the whole list also proves that no further value was written under the key.
  EXPECT_EQ(registry.ValueNames(RegRoot::LocalMachine, key), order) << "written in this order";
}

// With no version in the settings, the value is still written, as a single zero byte. ProductID is
// handled differently and gets one blank.
TEST_F(RegistrationTest, UninstallEntryWithoutVersionIsEmpty) {
  WriteUninstallInfo(session, files, registry);
  const auto got = registry.QueryValue(
      RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick", "DisplayVersion");
  ASSERT_TRUE(got);
  EXPECT_EQ(got->data, Sz(""));
}

// Fields are padded to two digits, so month 5 becomes "05" and midnight "00:00:00"; the fixed
// width holds at both ends of the day.
TEST(InstallTime, Format) {
  EXPECT_EQ(FormatInstallTime({2011, 5, 20, 14, 3, 9}), u"2011-05-20 14:03:09");
  EXPECT_EQ(FormatInstallTime({2026, 12, 1, 0, 0, 0}), u"2026-12-01 00:00:00");
  EXPECT_EQ(FormatInstallTime({2026, 1, 31, 23, 59, 59}), u"2026-01-31 23:59:59");
}

}  // namespace
}  // namespace setup::testing
