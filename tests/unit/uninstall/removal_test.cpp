#include "uninstall/removal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "actions/shared_files.h"
#include "platform/text.h"
#include "uninstall_fakes.h"

namespace setup::testing {
namespace {

using Lines = std::vector<std::u16string>;
constexpr char16_t kInstall[] = u"C:\\Program Files\\Corbelwick\\";

// Notes each status once while it stays the same and checks that the percentage neither falls nor
// passes 100. The last value is not reset, so one object serves one removal.
class NoProgress : public IRemovalProgress {
 public:
  void Progress(const std::u16string& status, int percent) override {
    if (statuses.empty() || statuses.back() != status) statuses.push_back(status);
    EXPECT_GE(percent, last);
    EXPECT_LE(percent, 100);
    last = percent;
  }
  Lines statuses;
  int last = 0;
};

class RemovalTest : public DriveTest {
 protected:
  // Without a record the plan rests on the manifest alone. The plan and the run share the
  // fixture's files, processes and registry, so whatever a test prepares there beforehand takes
  // effect.
  RemovalReport Remove(const Lines& fileLines, const Lines& keys = {}, const Lines& commands = {},
                       const InstallRecord* record = nullptr) {
    UninstallManifest m;
    m.files = fileLines;
    m.regPaths = keys;
    m.commands = commands;
    const RemovalPlan plan =
        PlanRemoval(m, MakeAllowedFolders(kInstall, shell), std::u16string(kInstall) + u"unstall.exe", record);
    return RunRemoval(plan, files, processes, registry, progress);
  }
  void Set(RegRoot root, const std::string& key, const std::string& name) {
    // The tests look at value names only; the data is a lone terminating zero.
    registry.SetValue(root, key, name, kRegSz, std::string(1, '\0'));
  }
  std::vector<std::string> ValuesOf(RegRoot root, const std::string& key) {
    const auto contents = registry.ListKey(root, key);
    // The marker tells a missing key from a key without values, which gives an empty list.
    return contents ? contents->values : std::vector<std::string>{"<no key>"};
  }
  void Count(const std::u16string& path, uint32_t count) {
    // A DWORD is stored low byte first, so a count of 2 becomes the bytes 2, 0, 0, 0. One byte is
    // filled in, which is enough for counts up to 255.
    registry.SetValue(RegRoot::LocalMachine, kSharedDllsKey, ToAnsi(path), kRegDword,
                      std::string(1, static_cast<char>(count)) + std::string(3, '\0'));
  }
  NoProgress progress;
};

TEST_F(RemovalTest, ListedFilesAndTheFoldersTheyLeaveEmptyGo) {
  const Lines listed = {u"C:\\Program Files\\Corbelwick\\QnMgr.exe", u"C:\\Program Files\\Corbelwick\\Data\\Cache\\g1\\a.dat",
                        u"C:\\Program Files\\Corbelwick\\Data\\\\User.dat",
                        u"C:\\Program Files\\Common Files\\Corbelwick\\shared.txt",
                        u"C:\\ProgramData\\Programs\\Ostravin\\Ostravin.lnk"};
  for (const auto& f : listed) Make(f);
  // The uninstaller's own program is on the drive but not listed, so the install folder is not
  // empty afterwards and stays.
  Make(u"C:\\Program Files\\Corbelwick\\unstall.exe");
  Make(u"C:\\Program Files\\Common Files\\Other\\keep.txt");
  const RemovalReport report = Remove(listed);

  // The entry with the doubled separator counts like the others, as the plan has reduced it to the
  // real path.
  EXPECT_EQ(report.removedFiles.size(), listed.size());
  for (const auto& f : listed) EXPECT_FALSE(Exists(f)) << ToUtf8(f);
  for (const char16_t* gone : {u"C:\\Program Files\\Corbelwick\\Data", u"C:\\Program Files\\Common Files\\Corbelwick",
                               u"C:\\ProgramData\\Programs\\Ostravin"}) {
    EXPECT_FALSE(Exists(gone)) << ToUtf8(gone);
  }
  // The allowed folders themselves, and what nobody listed, stay.
  for (const char16_t* kept : {u"C:\\Program Files\\Corbelwick\\unstall.exe", u"C:\\Program Files\\Common Files\\Other\\keep.txt",
                               u"C:\\ProgramData\\Programs"}) {
    EXPECT_TRUE(Exists(kept)) << ToUtf8(kept);
  }
  EXPECT_TRUE(report.refused.empty());
  // The phases in order. Folders come last because they can only go once the files in them are
  // gone.
  EXPECT_EQ(progress.statuses, (Lines{kStoppingStatus, kFilesStatus, kRegistryStatus, kFoldersStatus}));
  EXPECT_EQ(progress.last, 100);
}

TEST_F(RemovalTest, TheUsersOwnFileKeepsItsFolder) {
  Make(u"C:\\Program Files\\Corbelwick\\Data\\User.dat");
  Make(u"C:\\Program Files\\Corbelwick\\Data\\Notes\\mine.txt");
  const RemovalReport report = Remove({u"C:\\Program Files\\Corbelwick\\Data\\User.dat"});
  EXPECT_FALSE(Exists(u"C:\\Program Files\\Corbelwick\\Data\\User.dat"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\Data\\Notes\\mine.txt"));
  // Data still holds Notes, so it isn't empty and not a single folder is reported as removed.
  EXPECT_TRUE(report.removedFolders.empty());
}

TEST_F(RemovalTest, NeverThroughALinkNorALinkItself) {
  // Data is a link to the user's documents: the file behind it is not the product's to take, nor
  // the empty folder there.
  Make(u"C:\\Users\\u\\Documents\\User.dat", "thesis");
  MakeDir(u"C:\\Users\\u\\Documents\\Empty");
  MakeDir(u"C:\\Program Files\\Corbelwick");
  // The first argument is the place the link leads to, the second the link itself.
  std::filesystem::create_directory_symlink(Host(u"C:\\Users\\u\\Documents"), Host(u"C:\\Program Files\\Corbelwick\\Data"));
  // Skin is a link the product's files sit in front of: the folder link is not removed either.
  MakeDir(u"C:\\Elsewhere");
  std::filesystem::create_directory_symlink(Host(u"C:\\Elsewhere"), Host(u"C:\\Program Files\\Corbelwick\\Skin"));

  // Two of these files don't exist. They are listed for their folders: taking the path as it reads
  // would make Skin and the empty folder behind Data candidates for removal.
  const RemovalReport report =
      Remove({u"C:\\Program Files\\Corbelwick\\Data\\User.dat", u"C:\\Program Files\\Corbelwick\\Skin\\a.ini",
              u"C:\\Program Files\\Corbelwick\\Data\\Empty\\b.ini"});
  EXPECT_TRUE(Exists(u"C:\\Users\\u\\Documents\\User.dat"));
  EXPECT_TRUE(Exists(u"C:\\Users\\u\\Documents\\Empty"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\Data"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\Skin"));
  // All three entries are refused, even where no file is found, because the way to each leads
  // through a link.
  ASSERT_EQ(report.refused.size(), 3u);
  EXPECT_EQ(report.refused[0].reason, RefusalReason::ThroughLink);
  EXPECT_TRUE(report.removedFiles.empty());
}

TEST_F(RemovalTest, FilesInUseWaitForTheRestart) {
  const std::u16string running = u"C:\\Program Files\\Corbelwick\\QnTray.exe";
  const std::u16string locked = u"C:\\Program Files\\Corbelwick\\bin\\Tavicore.dll";
  Make(running, "new");
  // The first name for moving aside is taken by a foreign file, which must not be overwritten, so
  // the running program becomes ".tmp1".
  Make(running + u".tmp", "somebody else's");
  Make(locked);
  // The two sets stand for two degrees: a file in use can't be deleted but can be renamed, a
  // locked one can't be renamed either.
  files.inUse.insert(running);
  files.locked.insert(locked);
  const RemovalReport report = Remove({running, locked});

  // Moved aside to the first free name, as the setup does; a file that cannot move keeps its name.
  EXPECT_EQ(report.filesAtRestart, (Lines{running + u".tmp1", locked}));
  // What the report promises for the restart must be exactly what was handed over for it, in the
  // same order.
  EXPECT_EQ(files.scheduled, report.filesAtRestart);
  EXPECT_FALSE(Exists(running));
  EXPECT_TRUE(Exists(running + u".tmp"));
  // The folder that still holds the locked file goes after it at the restart.
  EXPECT_EQ(files.scheduledFolders, (Lines{u"C:\\Program Files\\Corbelwick\\bin"}));
  EXPECT_TRUE(report.filesLeft.empty());
}

TEST_F(RemovalTest, AFileThatCannotBeScheduledIsReportedLeft) {
  const std::u16string locked = u"C:\\Program Files\\Corbelwick\\QnTray.exe";
  Make(locked);
  files.locked.insert(locked);
  // With scheduling refused too, no way is left to remove the file. It must then be reported with
  // the error code and not pass as waiting for the restart.
  files.refuseSchedule = true;
  const RemovalReport report = Remove({locked});
  ASSERT_EQ(report.filesLeft.size(), 1u);
  EXPECT_EQ(report.filesLeft[0].what, locked);
  EXPECT_EQ(report.filesLeft[0].result.code, kErrorAccessDenied);
  EXPECT_TRUE(Exists(locked));
}

TEST_F(RemovalTest, CommandsRunFirstAndMayFreeTheirFiles) {
  const std::u16string tray = u"C:\\Program Files\\Corbelwick\\QnTray.exe";
  Make(tray);
  files.inUse.insert(tray);
  // Plays the programs: the one called with "-quit" gives up its file, the other one runs into the
  // time limit.
  processes.onRunAndWait = [&](const std::string& line) {
    EXPECT_TRUE(Exists(tray)) << "a command runs before any file goes";
    if (line.find("-quit") != std::string::npos) files.inUse.erase(tray);  // the program ends
    return line.find("hang") != std::string::npos ? FailedWith(kErrorTimeout) : kOsSuccess;
  };
  const RemovalReport report = Remove({tray}, {}, {u"\"" + tray + u"\" -quit", u"C:\\hang.exe"});
  std::vector<std::string> commandsRun;
  for (const HostProcesses::Request& request : processes.requests) commandsRun.push_back(request.commandLine);
  EXPECT_EQ(commandsRun, (std::vector<std::string>{"\"C:\\Program Files\\Corbelwick\\QnTray.exe\" -quit", "C:\\hang.exe"}));
  // A failed command is reported but doesn't stop the removal: the file checked below still goes.
  ASSERT_EQ(report.commandsFailed.size(), 1u);
  EXPECT_EQ(report.commandsFailed[0].result.code, kErrorTimeout);
  // The file counts as removed and not as waiting for the restart, because the command had
  // released it before its turn came.
  EXPECT_EQ(report.removedFiles, (Lines{tray}));
}

TEST_F(RemovalTest, KeysDeepestFirstAndEmptyParents) {
  AddKey(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup", 6);
  AddKey(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example", 2);
  AddKey(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example\\components");
  AddKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick", 8);
  AddKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", 8);
  AddKey(RegRoot::CurrentUser, "Software\\Corbelwick\\Prefs\\Recent", 1);  // not ours to list
  AddKey(RegRoot::CurrentUser, "Software\\Vendor2\\X", 1);
  // The uninstall entry is not listed here; the plan adds it. The first key is spelled "Software"
  // and still matches "SOFTWARE" in the registry.
  const RemovalReport report = Remove({}, {u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup",
                                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example",
                                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components",
                                           u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs"});
  // The product's parent key is gone because its last sub-key went. The entry of the other program
  // keeps the Uninstall key and everything above it.
  EXPECT_EQ(registry.Keys(RegRoot::LocalMachine),
            (std::vector<std::string>{"SOFTWARE", "SOFTWARE\\Microsoft", "SOFTWARE\\Microsoft\\Windows",
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other"}));
  // A listed key that holds a key nobody listed stays, with it (never recursive).
  EXPECT_EQ(registry.Keys(RegRoot::CurrentUser),
            (std::vector<std::string>{"Software", "Software\\Corbelwick", "Software\\Corbelwick\\Prefs",
                                      "Software\\Corbelwick\\Prefs\\Recent", "Software\\Vendor2", "Software\\Vendor2\\X"}));
  // Prefs still holds Recent, so it is reported as left, and its parent stays as well.
  ASSERT_EQ(report.keysLeft.size(), 1u);
  EXPECT_EQ(report.keysLeft[0].what, u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs");
}

// A product that wrote one value each into the system environment, the Run key, a file type's verb
// and the default user's Run key, plus keys of its own: the shared keys keep exactly what they held
// before; what the product made goes.
TEST_F(RemovalTest, TheRecordRemovesExactlyWhatTheProductMade) {
  using Names = std::vector<std::string>;
  const RegRoot hklm = RegRoot::LocalMachine;
  const std::string env = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
  const std::string run = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string defaultRun = ".DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  for (const char* name : {"Path", "ComSpec", "OSTRAVIN_HOME"}) Set(hklm, env, name);
  for (const char* name : {"Other", "OstravinTray"}) Set(hklm, run, name);
  Set(RegRoot::Users, defaultRun, "Ostravin");
  Set(RegRoot::ClassesRoot, "txtfile\\shell\\open\\command", "Other");
  Set(RegRoot::ClassesRoot, "txtfile\\shell\\Ostravin\\command", "Cmd");
  Set(hklm, "SOFTWARE\\Corbelwick\\Example", "Name");
  Set(hklm, "SOFTWARE\\Corbelwick\\Example\\components", "Size");
  Set(hklm, "SOFTWARE\\Corbelwick\\Example\\components", "UserAdded");  // not the product's
  Set(hklm, "SOFTWARE\\Corbelwick\\Setup", "InstallTime");
  Set(RegRoot::CurrentUser, "Software\\Vendor2", "Theirs");
  AddKey(RegRoot::CurrentUser, "Software\\Vendor2\\Plugins\\Ostravin");
  Set(RegRoot::CurrentUser, "Software\\Corbelwick\\Prefs", "Recent");

  // The record names the keys the product created and the values it wrote. Vendor2 is not among
  // the created keys, so only Plugins and what lies below it may go there.
  InstallRecord record;
  for (const char16_t* key : {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example",
                              u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components",
                              u"HKEY_CLASSES_ROOT\\txtfile\\shell\\Ostravin", u"HKEY_CLASSES_ROOT\\txtfile\\shell\\Ostravin\\command",
                              u"HKEY_CURRENT_USER\\Software\\Vendor2\\Plugins", u"HKEY_CURRENT_USER\\Software\\Vendor2\\Plugins\\Ostravin",
                              u"HKEY_CURRENT_USER\\Software\\Corbelwick", u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs"}) {
    record.AddCreatedKey(key);
  }
  const struct {
    const char16_t* key;
    const char16_t* name;
  } values[] = {
      {u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", u"OSTRAVIN_HOME"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", u"OstravinTray"},
      {u"HKEY_USERS\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", u"Ostravin"},
      {u"HKEY_CLASSES_ROOT\\txtfile\\shell\\Ostravin\\command", u"Cmd"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example", u"Name"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components", u"Size"},
      {u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs", u"Recent"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Gone", u"Missing"},  // removed by hand before: no failure
  };
  for (const auto& v : values) record.AddValue(v.key, v.name, false);
  // The manifest lists the shared keys too, as the setup always has: the record decides.
  const RemovalReport report =
      Remove({}, {u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                  u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"},
             {}, &record);

  EXPECT_EQ(ValuesOf(hklm, env), (Names{"Path", "ComSpec"}));
  EXPECT_EQ(ValuesOf(hklm, run), (Names{"Other"}));
  // The key has lost its only value but still exists, since it is not among the created ones. A
  // missing key would give the marker instead.
  EXPECT_EQ(ValuesOf(RegRoot::Users, defaultRun), Names{});
  EXPECT_EQ(ValuesOf(RegRoot::ClassesRoot, "txtfile\\shell\\open\\command"), (Names{"Other"}));
  EXPECT_FALSE(registry.KeyExists(RegRoot::ClassesRoot, "txtfile\\shell\\Ostravin")) << "the verb the product added";
  EXPECT_TRUE(registry.KeyExists(RegRoot::ClassesRoot, "txtfile\\shell"));
  EXPECT_EQ(ValuesOf(hklm, "SOFTWARE\\Corbelwick\\Example\\components"), (Names{"UserAdded"}));
  EXPECT_EQ(ValuesOf(hklm, "SOFTWARE\\Corbelwick\\Example"), Names{}) << "kept for its sub-key";
  EXPECT_EQ(ValuesOf(RegRoot::CurrentUser, "Software\\Vendor2"), (Names{"Theirs"}));
  EXPECT_EQ(registry.Keys(RegRoot::CurrentUser), (Names{"Software", "Software\\Vendor2"}));
  // The setup's own key goes although neither the manifest nor the record names it.
  EXPECT_FALSE(registry.KeyExists(hklm, "SOFTWARE\\Corbelwick\\Setup"));
  EXPECT_TRUE(registry.KeyExists(hklm, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
  EXPECT_TRUE(registry.KeyExists(RegRoot::Users, defaultRun));
  // The value UserAdded keeps "components", which keeps Example, which keeps the key above. All
  // three were created by the product, so they are reported as kept and not as failures.
  EXPECT_EQ(report.keysKept, (Lines{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components",
                                    u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example",
                                    u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick"}));
  EXPECT_TRUE(report.refused.empty());
  EXPECT_TRUE(report.keysLeft.empty());
  EXPECT_TRUE(report.valuesLeft.empty());
  // Eight values are recorded and seven existed. The missing one counts neither as removed nor as
  // left.
  EXPECT_EQ(report.removedValues.size(), 7u);
}

TEST_F(RemovalTest, SharedFilesGoOnlyWithTheirLastUser) {
  const std::u16string sys = u"C:\\Windows\\system32\\";
  const Lines listed = {sys + u"runtime.dll", sys + u"solo.dll", sys + u"before.dll", sys + u"new.dll",
                        sys + u"other.dll", u"C:\\Program Files\\Corbelwick\\QnMgr.exe"};
  for (const auto& f : listed) Make(f);
  // The record tells apart the files whose use the setup counted and those it found in place.
  // new.dll is in neither group and has no count, so it goes like any listed file.
  InstallRecord record;
  record.AddCountedFile(sys + u"runtime.dll");
  record.AddCountedFile(sys + u"solo.dll");
  record.AddKeptFile(sys + u"before.dll");
  // Two users here: the removal takes one off and the file stays with a count of 1. For solo.dll
  // the count reaches 0, and both the file and its count go.
  Count(sys + u"runtime.dll", 2);
  Count(sys + u"solo.dll", 1);
  Count(sys + u"other.dll", 1);  // counted by another program since: not the product's alone
  const RemovalReport report = Remove(listed, {}, {}, &record);

  EXPECT_TRUE(Exists(sys + u"runtime.dll"));
  EXPECT_EQ(SharedCount(registry, sys + u"runtime.dll"), 1u);
  EXPECT_FALSE(Exists(sys + u"solo.dll"));
  EXPECT_EQ(SharedCount(registry, sys + u"solo.dll"), std::nullopt);
  EXPECT_TRUE(Exists(sys + u"before.dll"));
  EXPECT_FALSE(Exists(sys + u"new.dll"));
  EXPECT_TRUE(Exists(sys + u"other.dll"));
  // The product never counted this file, so the count of the other program must not be lowered.
  EXPECT_EQ(SharedCount(registry, sys + u"other.dll"), 1u);
  EXPECT_FALSE(Exists(u"C:\\Program Files\\Corbelwick\\QnMgr.exe"));
  // before.dll stays too but is not in this list, which names the files held back by a count.
  EXPECT_EQ(report.filesKept, (Lines{sys + u"runtime.dll", sys + u"other.dll"}));
  EXPECT_TRUE(Exists(u"C:\\Windows\\system32"));
}

// 40,000 manifest lines (files, keys and commands) and as many record entries: a search per line
// would take minutes here; the plan and the removal take time in proportion to the length.
TEST_F(RemovalTest, ALongManifestTakesSeconds) {
  constexpr int kFiles = 30000;
  constexpr int kKeys = 9000;
  std::string bytes = "[Files]\r\n";
  for (int i = 0; i < kFiles; ++i) {
    // The files are spread over 300 folders, g0 to g299. With Data above them that makes the 301
    // folders expected below.
    bytes += "C:\\Program Files\\Corbelwick\\Data\\g" + std::to_string(i % 300) + "\\f" + std::to_string(i) + ".dat\r\n";
  }
  bytes += "[RegPath]\r\n";
  for (int i = 0; i < kKeys; ++i) bytes += "HKEY_CURRENT_USER\\Software\\Corbelwick\\k" + std::to_string(i) + "\r\n";
  bytes += "[Uninstall]\r\n";
  // 40000 - 30000 - 9000 - 3 = 997 commands; the 3 are the headings, which bring the manifest to
  // 40,000 lines.
  for (int i = 0; i < 40000 - kFiles - kKeys - 3; ++i) bytes += "C:\\x.exe -n " + std::to_string(i) + "\r\n";
  InstallRecord record;
  for (int i = 0; i < kKeys; ++i) {
    const std::u16string key = u"HKEY_CURRENT_USER\\Software\\Corbelwick\\k" + IntToText(i);
    record.AddCreatedKey(key);
    record.AddValue(key, u"v0", false);
    AddKey(RegRoot::CurrentUser, "Software\\Corbelwick\\k" + std::to_string(i), 1);
  }
  // The common parent is recorded as created, so it goes after its 9000 sub-keys and is the extra
  // one in the count of removed keys.
  record.AddCreatedKey(u"HKEY_CURRENT_USER\\Software\\Corbelwick");
  const std::string recordBytes = record.ToBytes();

  // The clock starts after the test data has been built and covers both parsers, two plans and one
  // removal.
  const auto start = std::chrono::steady_clock::now();
  const UninstallManifest manifest = ParseManifest(bytes);
  const InstallRecord read = InstallRecord::Parse(recordBytes);
  // Both ways of planning are measured, but only the plan with the record is carried out. The one
  // without it holds the listed keys and the two own ones, 9002 in all.
  for (const bool withRecord : {false, true}) {
    const RemovalPlan plan = PlanRemoval(manifest, MakeAllowedFolders(kInstall, shell),
                                         std::u16string(kInstall) + u"unstall.exe", withRecord ? &read : nullptr);
    EXPECT_EQ(plan.files.size(), static_cast<size_t>(kFiles));
    EXPECT_EQ(plan.folders.size(), 301u);
    if (withRecord) {
      const RemovalReport report = RunRemoval(plan, files, processes, registry, progress);
      EXPECT_EQ(report.removedValues.size(), static_cast<size_t>(kKeys));
      EXPECT_EQ(report.removedKeys.size(), static_cast<size_t>(kKeys + 1));  // and Software\Corbelwick
    } else {
      EXPECT_EQ(plan.keys.size(), static_cast<size_t>(kKeys + 2));
    }
  }
  const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The limit is generous on purpose of its use: it separates time in proportion to the length
  // from time in proportion to its square, not a fast machine from a slow one.
  EXPECT_LT(seconds, 20.0) << "quadratic in the manifest's length";
  EXPECT_EQ(manifest.commands.size(), static_cast<size_t>(40000 - kFiles - kKeys - 3));
}

}  // namespace
}  // namespace setup::testing
