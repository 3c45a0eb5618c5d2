// packtool plan: the setup's install code run on a small package, and what the plan reports.
#include "install_plan.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "package/archive_format.h"
#include "plan_command.h"
#include "platform/codepage.h"
#include "settings/config.h"
#include "test_package.h"
#include "tool_error.h"

namespace packtool {
namespace {

namespace fs = std::filesystem;
using setup::testpkg::TestFile;

// FILETIME of 2020-01-01 00:00:00 UTC: 1577836800 Unix seconds turned into ticks and moved to the
// FILETIME epoch. The output tests expect the same moment as that date in the text and as unixTime
// 1577836800 in the JSON, so a change here must be carried over to them.
constexpr uint64_t kJan2020 = setup::kFileTimeUnixEpoch + 1577836800ULL * setup::kFileTimeTicksPerSecond;

// The product's settings file as a package ships it: Channel, MainVersion, ProductID.
std::string SettingsFile() {
  // The process id keeps test processes that run at the same time off each other's file. Within
  // one process the name repeats, which works because each call removes the file before it
  // returns.
  const fs::path file = fs::temp_directory_path() / ("plan-settings-" + std::to_string(::getpid()) + ".dat");
  {
    // The inner block ends the life of config before the file is read back, so nothing it may hold
    // open or unsaved until then can be missing from the bytes.
    setup::TConfig config(setup::SystemFileSystem());
    config.Open(setup::FromUtf8(file.string()));
    config.WriteString(u"BaseInfo", u"Channel", u"shipped");
    config.WriteString(u"BaseInfo", u"MainVersion", u"2.5");
    config.WriteString(u"BaseInfo", u"ProductID", u"77");
  }
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  fs::remove(file);
  return bytes;
}

// Builds a whole package in memory from five files and the given command list. The tests rely on
// the order and the sizes: files[0] is QnMgr.exe with 7 bytes, files[4] is c.dll with 1000 bytes
// under the shared folder. Put new files at the end, and raise the expected count of 5 with them.
std::vector<uint8_t> Package(const std::string& commandsUtf8) {
  // The host code page stays set after the return, so a PlanInstall call that follows starts out
  // with 936 as well.
  setup::SetHostAnsiCodePage(936);
  const std::vector<TestFile> files = {
      {"$InstallDir\\QnMgr.exe", "manager", kJan2020},
      {"$InstallDir\\Data\\User.dat", SettingsFile(), kJan2020 + 10000000},
      {"$InstallDir\\Tavicore.dll", "library", kJan2020},
      {"$InstallDir\\Pellinor\\PellinorSetup.exe", "partner", kJan2020},
      {"$Common Files\\Corbelwick\\c.dll", std::string(1000, 'c'), kJan2020 + 5},
  };
  // The tests write commands in UTF-8, the package carries them in code page 936. The Chinese link
  // names of the first test come back intact only if writer and reader agree on this.
  const std::string commands = setup::ToCodePage(936, setup::FromUtf8(commandsUtf8));
  // The record count is handed over beside the archive, not derived from it here, so it is taken
  // from the list itself and follows any change to it.
  const std::string package =
      setup::testpkg::BuildPackage(setup::testpkg::BuildArchive(files, commands), static_cast<uint32_t>(files.size()));
  return std::vector<uint8_t>(package.begin(), package.end());
}

// Finds a value by key path and name, and returns nullptr when there is none. The root is not
// compared, so of two keys with the same path under different roots the first one holding the name
// wins. Letter case counts: look a key up in the spelling the plan lists. The result points into
// the plan and lives no longer than it does.
const PlannedValue* Value(const InstallPlan& plan, const std::string& key, const std::string& name) {
  for (const PlannedKey& k : plan.registry)
    if (k.path == key)
      for (const PlannedValue& v : k.values)
        if (v.name == name) return &v;
  return nullptr;
}

// One run with each kind of command used in these tests (registry values, shortcuts, program
// starts, an uninstall command), then a check of each part of the plan in turn. The parts depend
// on each other: the registry, the settings and the manifest repeat paths and values that earlier
// steps produced.
TEST(PlanInstall, RecordsWhatTheSetupDoesOnAFreshMachine) {
  // Taken before the run, since PlanInstall may move the process to another folder while it works.
  const fs::path before = fs::current_path();
  const InstallPlan plan = PlanInstall(Package("WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir\r\n"
                                               "WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|Channel|REG_SZ|listed\r\n"
                                               "WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick\\Empty\r\n"
                                               "WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\X|Runs|REG_DWORD|0x10\r\n"
                                               "CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\O.lnk|电脑管家|$InstallDir\\QnMgr.exe|\r\n"
                                               "CreateShortCut|$InstallDir\\QnMgr.exe|$Programs\\O\\卸载.lnk\r\n"
                                               "WinExec|$InstallDir\\QnMgr.exe|-hide -wait\r\n"
                                               "WinExec|$InstallDir\\QnMgr.exe\r\n"
                                               "Uninstall|$InstallDir\\QnMgr.exe|-quit\r\n"),
                                       PlanOptions{});
  EXPECT_EQ(fs::current_path(), before) << "the run gives the current folder back";

  const std::string dir = "C:\\Program Files (x86)\\Corbelwick\\";
  EXPECT_EQ(plan.installPath, dir);

  // The count is asserted, not just expected, because the lines after it index into the list.
  ASSERT_EQ(plan.files.size(), 5u);
  EXPECT_EQ(plan.files[0].path, dir + "QnMgr.exe");
  EXPECT_EQ(plan.files[0].size, 7u);
  EXPECT_EQ(plan.files[0].fileTime, kJan2020);
  // One second later than files[0] (10000000 ticks), which shows that each record keeps its own
  // time.
  EXPECT_EQ(plan.files[1].fileTime, kJan2020 + 10000000);
  EXPECT_EQ(plan.files[4].path, "C:\\Program Files (x86)\\Common Files\\Corbelwick\\c.dll");
  EXPECT_EQ(plan.files[4].size, 1000u);
  for (const PlannedFile& f : plan.files) {
    EXPECT_TRUE(f.written) << f.path;
    // Of the five files, just the settings file is changed after it is unpacked, so the flag must
    // be true for that path and false for the other four.
    EXPECT_EQ(f.settingsWritten, f.path == dir + "Data\\User.dat") << f.path;
  }

  // Registry: base information first, the command list's values after (Channel replaced), the
  // uninstall entry last; a key without values is listed too.
  ASSERT_GE(plan.registry.size(), 4u);
  EXPECT_EQ(plan.registry[0].root, "HKEY_LOCAL_MACHINE");
  // The commands spell this key Software\..., yet the plan lists SOFTWARE\...: the base
  // information created the key first, and later values join it under its first spelling.
  EXPECT_EQ(plan.registry[0].path, "SOFTWARE\\Corbelwick\\Setup");
  std::vector<std::string> names;
  for (const PlannedValue& v : plan.registry[0].values) names.push_back(v.name);
  // Order of first writing. Channel is written twice but keeps its second place, as a replacement
  // changes the value and not the position. InstallPath comes last because it is set by the
  // command list alone.
  EXPECT_EQ(names, (std::vector<std::string>{"InstallTime", "Channel", "MainVersion", "ProductID", "UUID", "InstallPath"}));
  // The time of the run is not fixed, so the form alone can be checked here; the settings check
  // further down compares the value itself.
  EXPECT_TRUE(std::regex_match(Value(plan, "SOFTWARE\\Corbelwick\\Setup", "InstallTime")->text,
                               std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d")));
  // The packaged settings file says "shipped", the command says "listed", and the command runs
  // later.
  EXPECT_EQ(Value(plan, "SOFTWARE\\Corbelwick\\Setup", "Channel")->text, "listed");
  // No command sets this value: 2.5 travels from SettingsFile() through the packaged User.dat into
  // the registry.
  EXPECT_EQ(Value(plan, "SOFTWARE\\Corbelwick\\Setup", "MainVersion")->text, "2.5");
  EXPECT_EQ(Value(plan, "SOFTWARE\\Corbelwick\\Setup", "UUID")->text, "{getVireoUUID}-{gethardid}");
  EXPECT_EQ(Value(plan, "SOFTWARE\\Corbelwick\\Setup", "InstallPath")->text, dir);
  EXPECT_EQ(plan.registry[1].root, "HKEY_CURRENT_USER");
  EXPECT_TRUE(plan.registry[1].values.empty());
  const PlannedValue* runs = Value(plan, "SOFTWARE\\Corbelwick\\X", "Runs");
  ASSERT_NE(runs, nullptr);
  EXPECT_EQ(runs->typeName, "REG_DWORD");
  // The command gives 0x10, which is read as hexadecimal and reported in decimal.
  EXPECT_EQ(runs->text, "16");
  // A REG_DWORD is four bytes, lowest first: 16 is 10 00 00 00. The explicit length is needed, as
  // a string built from the literal alone would end at the first zero byte.
  EXPECT_EQ(runs->bytes, std::string("\x10\0\0\0", 4));
  EXPECT_EQ(plan.registry.back().path, plan.uninstallKey);
  // The uninstall entry shows the same 2.5 that was read from the settings file as MainVersion.
  EXPECT_EQ(Value(plan, plan.uninstallKey, "DisplayVersion")->text, "2.5");
  // The quotation marks belong to the stored value, since the path contains blanks.
  EXPECT_EQ(Value(plan, plan.uninstallKey, "UninstallString")->text, "\"" + dir + "unstall.exe\"");
  EXPECT_EQ(Value(plan, plan.uninstallKey, "NoRepair")->text, "1");

  ASSERT_EQ(plan.links.size(), 2u);
  EXPECT_EQ(plan.links[0].file, "C:\\Users\\User\\Desktop\\O.lnk");
  EXPECT_EQ(plan.links[0].target, dir + "\\QnMgr.exe");  // the macro's doubled separator
  EXPECT_EQ(plan.links[0].description, "电脑管家");
  // The icon field goes through the same macro expansion as the target, doubled separator
  // included.
  EXPECT_EQ(plan.links[0].icon, dir + "\\QnMgr.exe");
  // $Programs leads to the start menu shared by all users, while $Desktop above leads to the
  // desktop of one user.
  EXPECT_EQ(plan.links[1].file, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\O\\卸载.lnk");
  // The second shortcut command ends after the link path, and the absent field is reported as an
  // empty text.
  EXPECT_EQ(plan.links[1].description, "");

  // Queued programs in order, hidden; then the partner program, which the package carries.
  ASSERT_EQ(plan.starts.size(), 3u);
  // "-wait" is taken out of the arguments and becomes the wait flag. The blank before it stays, so
  // "-hide -wait" leaves "-hide " with a blank at its end.
  EXPECT_EQ(plan.starts[0].commandLine, "\"" + dir + "\\QnMgr.exe\" -hide ");
  EXPECT_TRUE(plan.starts[0].hidden);
  EXPECT_TRUE(plan.starts[0].wait);
  EXPECT_EQ(plan.starts[1].commandLine, "\"" + dir + "\\QnMgr.exe\"");  // a blank in the path: quoted
  EXPECT_FALSE(plan.starts[1].wait);
  // No WinExec line names this program. It is started because its file is in the package, after
  // the queued ones, and its window is shown.
  EXPECT_EQ(plan.starts[2].commandLine, dir + "Pellinor\\PellinorSetup.exe");
  EXPECT_FALSE(plan.starts[2].hidden);

  ASSERT_EQ(plan.settings.size(), 2u);
  EXPECT_EQ(plan.settings[0].key, "InstallDateTime");
  // Both places must hold the same time, so the setup may not read the clock once for the registry
  // and again for the settings file.
  EXPECT_EQ(plan.settings[0].value, Value(plan, "SOFTWARE\\Corbelwick\\Setup", "InstallTime")->text);
  EXPECT_EQ(plan.settings[1].key, "HardwareID");
  EXPECT_EQ(plan.settings[1].value, "{getVireoUUID}-{gethardid}");
  EXPECT_EQ(plan.settings[1].file, dir + "Data\\User.dat");

  EXPECT_EQ(plan.manifestPath, dir + "Uninstall.dat");
  // Files in package order, then links, then registry keys, then uninstall commands. Keys stand as
  // the commands spell them, and the Setup key appears once although two commands write to it. The
  // uninstall entry's own key is not among them.
  const std::vector<std::string> manifest = {
      "[Files]", dir + "QnMgr.exe", dir + "Data\\User.dat", dir + "Tavicore.dll", dir + "Pellinor\\PellinorSetup.exe",
      "C:\\Program Files (x86)\\Common Files\\Corbelwick\\c.dll", "C:\\Users\\User\\Desktop\\O.lnk",
      "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\O\\卸载.lnk", "[RegPath]",
      "HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup", "HKEY_CURRENT_USER\\Software\\Corbelwick\\Empty",
      "HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\X", "[Uninstall]", "\"" + dir + "\\QnMgr.exe\" -quit"};
  EXPECT_EQ(plan.manifestLines, manifest);
  std::string bytes;
  // Builds the expected file from the expected lines, so the readable form and the bytes cannot
  // drift apart in this test.
  for (const std::string& line : manifest) bytes += setup::ToCodePage(936, setup::FromUtf8(line)) + "\r\n";
  EXPECT_EQ(plan.manifestBytes, bytes) << "code page 936, CR LF after every line";
  EXPECT_FALSE(plan.restartNeeded);
}

TEST(PlanInstall, FolderLayoutFollowsTheSetupAndTheOptions) {
  // The options are filled by position: the 64-bit switch, the install folder, then replacements
  // for system folders by number. Reordering the fields of PlanOptions would change what these
  // cases mean. The last case shows that an entry under 43 moves the shared files and leaves the
  // install folder alone; the third shows the reverse.
  const struct {
    PlanOptions options;
    const char* installPath;
    const char* sharedFile;
  } cases[] = {
      {{}, "C:\\Program Files (x86)\\Corbelwick\\", "C:\\Program Files (x86)\\Common Files\\Corbelwick\\c.dll"},
      {{true}, "C:\\Program Files\\Corbelwick\\", "C:\\Program Files\\Common Files\\Corbelwick\\c.dll"},
      // "/d=": the vendor folder is appended unless it is already the last component.
      {{false, "D:\\Apps"}, "D:\\Apps\\Corbelwick\\", "C:\\Program Files (x86)\\Common Files\\Corbelwick\\c.dll"},
      {{false, "D:\\Apps\\corbelwick\\"}, "D:\\Apps\\corbelwick\\", nullptr},
      {{true, "", {{43, "E:\\Shared"}}}, "C:\\Program Files\\Corbelwick\\", "E:\\Shared\\Corbelwick\\c.dll"},
  };
  // Built once and passed to each run, so the cases differ in their options and in nothing else.
  const std::vector<uint8_t> package = Package("WinExec|$InstallDir\\QnMgr.exe\r\n");
  for (const auto& c : cases) {
    const InstallPlan plan = PlanInstall(package, c.options);
    EXPECT_EQ(plan.installPath, c.installPath);
    ASSERT_EQ(plan.files.size(), 5u);
    // In the fourth case the folder keeps the letter case it was given in: corbelwick counts as
    // the vendor folder already, and no second one is appended.
    EXPECT_EQ(plan.files[0].path, std::string(c.installPath) + "QnMgr.exe");
    // A null entry means the case makes no statement about the shared file.
    if (c.sharedFile) {
      EXPECT_EQ(plan.files[4].path, c.sharedFile);
    }
  }
}

TEST(PlanInstall, APackageTheSetupRefusesIsAnError) {
  std::vector<uint8_t> package = Package("");
  package[60] ^= 0x01;  // inside the packed data: the digest no longer matches
  // Caught by hand because both the exit code and the text are checked, and EXPECT_THROW would
  // look at the type alone.
  try {
    PlanInstall(package, {});
    FAIL() << "no error";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.code(), kExitBadPackage);
    // The exit code is the same for other refused packages, such as the record without a target
    // path in the last test, so the number in the text is what tells this refusal apart.
    EXPECT_NE(std::string(e.what()).find("11"), std::string::npos) << e.what();
  }
}

// Values, links and command lines come from the package: an escape sequence in them reaches the
// text only escaped, every line stays one line, and the plan goes on to its last line.
TEST(PlanOutput, TextHoldsNoControlByteButTheLineEnds) {
  const InstallPlan plan =
      PlanInstall(Package("WriteReg|HKEY_LOCAL_MACHINE\\S\\Q|Say|REG_SZ|\x1b[2J\x1b]0;x\x07\r\n"
                          "CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\O.lnk|d\x1b[31m|\r\n"
                          "WinExec|$InstallDir\\QnMgr.exe|-x \x1b[1m\r\n"),
                  PlanOptions{});
  // The package name is escaped too, not just what comes out of the package.
  const std::string text = FormatPlanText(plan, "p\x1b.pkg");
  // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative and
  // fail the comparison with 0x20.
  for (char c : text) EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 || c == '\n') << static_cast<int>(c);
  for (const char* part : {"Plan of p\\x1b.pkg:", "    Say = REG_SZ \"\\x1b[2J\\x1b]0;x\\x07\"\n",
                           "    description: d\\x1b[31m\n", "\\QnMgr.exe\" -x \\x1b[1m\n",
                           "Restart of Windows needed: no\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
  }
}

TEST(PlanOutput, TextAndJsonCarryTheSameItems) {
  // The value holds quotation marks and a tab, which the two forms treat differently: the text
  // keeps the quotes and writes the tab as \x09, the JSON writes \" and \t.
  const InstallPlan plan =
      PlanInstall(Package("WriteReg|HKEY_LOCAL_MACHINE\\S\\Q|Say|REG_SZ|a \"quoted\"\ttab\r\n"
                          "CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\O.lnk\r\n"),
                  PlanOptions{});
  const std::string text = FormatPlanText(plan, "p.pkg");
  for (const char* part : {"Install folder: C:\\Program Files (x86)\\Corbelwick\\\n",
                           "  C:\\Program Files (x86)\\Corbelwick\\QnMgr.exe  7 bytes  2020-01-01 00:00:00 UTC\n",
                           "  HKEY_LOCAL_MACHINE\\S\\Q\n    Say = REG_SZ \"a \"quoted\"\\x09tab\"\n",
                           "    NoModify = REG_DWORD 1\n", "  C:\\Users\\User\\Desktop\\O.lnk\n",
                           "shown, not waited for: C:\\Program Files (x86)\\Corbelwick\\Pellinor\\PellinorSetup.exe\n",
                           "[BaseInfo] HardwareID = {getVireoUUID}-{gethardid}\n", "  [RegPath]\n",
                           "Restart of Windows needed: no\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n---\n" << text;
  }

  const std::string json = FormatPlanJson(plan, "p.pkg");
  for (const char* part : {"\n  \"setup\": \"x86\",\n", "\"installPath\": \"C:\\\\Program Files (x86)\\\\Corbelwick\\\\\"",
                           "\"unixTime\": 1577836800,", "\"data\": \"a \\\"quoted\\\"\\ttab\"",
                           "\"name\": \"NoModify\",\n          \"type\": \"REG_DWORD\",\n          \"data\": 1\n",
                           "\"show\": \"normal\"", "\"md5\": \"", "\"uninstallEntry\": {", "\"restartNeeded\": false\n}\n"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n---\n" << json;
  }
  // One document: top-level keys in order.
  size_t at = 0;
  // The line break and exactly two blanks before the name match the outermost level alone, as
  // nested keys are indented further. Each search starts where the last key was found, so a key
  // that is present but out of order fails as well.
  for (const char* key : {"package", "setup", "installPath", "registryView", "folders", "files", "registry", "links", "starts",
                          "settings", "manifest", "uninstallEntry", "restartNeeded"}) {
    const size_t found = json.find(std::string("\n  \"") + key + "\": ", at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
}

}  // namespace
}  // namespace packtool

namespace packtool {
namespace {

// A record under a macro the setup does not know has no target path: the worker skips it, lists
// it in the manifest all the same, and the plan says so.
// The setup cannot write a record without a target path, so its run fails: so does the plan,
// naming the record and the error.
TEST(PlanInstall, ARecordWithoutATargetPathFailsThePlanAsItFailsTheSetup) {
  // The first record is good and the second is not, so the error has to name the record that
  // failed and not merely the package.
  const std::vector<TestFile> files = {{"$InstallDir\\a.txt", "a", kJan2020}, {"$Other\\b.txt", "bb", kJan2020}};
  const std::string package = setup::testpkg::BuildPackage(setup::testpkg::BuildArchive(files, ""), 2);
  try {
    PlanInstall(std::vector<uint8_t>(package.begin(), package.end()), {});
    FAIL() << "no error";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.code(), kExitBadPackage);
    // The record appears with its macro unexpanded, because there is no target path that could be
    // shown instead.
    EXPECT_NE(std::string(e.what()).find("PKG_WRITE_FAILED (16): $Other\\b.txt (error 3)"), std::string::npos)
        << e.what();
  }
}

}  // namespace
}  // namespace packtool
