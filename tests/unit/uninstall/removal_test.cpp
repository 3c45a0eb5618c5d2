#include "uninstall/removal.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "uninstall_fakes.h"

namespace setup::testing {
namespace {

using Lines = std::vector<std::u16string>;
constexpr char16_t kInstall[] = u"C:\\Program Files\\Corbelwick\\";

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
  RemovalReport Remove(const Lines& fileLines, const Lines& keys = {}, const Lines& commands = {}) {
    UninstallManifest m;
    m.files = fileLines;
    m.regPaths = keys;
    m.commands = commands;
    const RemovalPlan plan = PlanRemoval(m, MakeAllowedFolders(kInstall, shell), std::u16string(kInstall) + u"unstall.exe");
    return RunRemoval(plan, files, system, progress);
  }
  NoProgress progress;
};

TEST_F(RemovalTest, ListedFilesAndTheFoldersTheyLeaveEmptyGo) {
  const Lines listed = {u"C:\\Program Files\\Corbelwick\\QnMgr.exe", u"C:\\Program Files\\Corbelwick\\Data\\Cache\\g1\\a.dat",
                        u"C:\\Program Files\\Corbelwick\\Data\\\\User.dat",
                        u"C:\\Program Files\\Common Files\\Corbelwick\\shared.txt",
                        u"C:\\ProgramData\\Programs\\Ostravin\\Ostravin.lnk"};
  for (const auto& f : listed) Make(f);
  Make(u"C:\\Program Files\\Corbelwick\\unstall.exe");
  Make(u"C:\\Program Files\\Common Files\\Other\\keep.txt");
  const RemovalReport report = Remove(listed);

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
  EXPECT_EQ(progress.statuses, (Lines{kStoppingStatus, kFilesStatus, kRegistryStatus, kFoldersStatus}));
  EXPECT_EQ(progress.last, 100);
}

TEST_F(RemovalTest, TheUsersOwnFileKeepsItsFolder) {
  Make(u"C:\\Program Files\\Corbelwick\\Data\\User.dat");
  Make(u"C:\\Program Files\\Corbelwick\\Data\\Notes\\mine.txt");
  const RemovalReport report = Remove({u"C:\\Program Files\\Corbelwick\\Data\\User.dat"});
  EXPECT_FALSE(Exists(u"C:\\Program Files\\Corbelwick\\Data\\User.dat"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\Data\\Notes\\mine.txt"));
  EXPECT_TRUE(report.removedFolders.empty());
}

TEST_F(RemovalTest, NeverThroughALinkNorALinkItself) {
  // Data is a link to the user's documents: the file behind it is not the product's to take, nor
  // the empty folder there.
  Make(u"C:\\Users\\u\\Documents\\User.dat", "thesis");
  MakeDir(u"C:\\Users\\u\\Documents\\Empty");
  MakeDir(u"C:\\Program Files\\Corbelwick");
  std::filesystem::create_directory_symlink(Host(u"C:\\Users\\u\\Documents"), Host(u"C:\\Program Files\\Corbelwick\\Data"));
  // Skin is a link the product's files sit in front of: the folder link is not removed either.
  MakeDir(u"C:\\Elsewhere");
  std::filesystem::create_directory_symlink(Host(u"C:\\Elsewhere"), Host(u"C:\\Program Files\\Corbelwick\\Skin"));

  const RemovalReport report =
      Remove({u"C:\\Program Files\\Corbelwick\\Data\\User.dat", u"C:\\Program Files\\Corbelwick\\Skin\\a.ini",
              u"C:\\Program Files\\Corbelwick\\Data\\Empty\\b.ini"});
  EXPECT_TRUE(Exists(u"C:\\Users\\u\\Documents\\User.dat"));
  EXPECT_TRUE(Exists(u"C:\\Users\\u\\Documents\\Empty"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\Data"));
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\Skin"));
  ASSERT_EQ(report.refused.size(), 3u);
  EXPECT_EQ(report.refused[0].reason, RefusalReason::ThroughLink);
  EXPECT_TRUE(report.removedFiles.empty());
}

TEST_F(RemovalTest, FilesInUseWaitForTheRestart) {
  const std::u16string running = u"C:\\Program Files\\Corbelwick\\QnTray.exe";
  const std::u16string locked = u"C:\\Program Files\\Corbelwick\\bin\\Tavicore.dll";
  Make(running, "new");
  Make(running + u".tmp", "somebody else's");
  Make(locked);
  files.inUse.insert(running);
  files.locked.insert(locked);
  const RemovalReport report = Remove({running, locked});

  // Moved aside to the first free name, as the setup does; a file that cannot move keeps its name.
  EXPECT_EQ(report.filesAtRestart, (Lines{running + u".tmp1", locked}));
  EXPECT_EQ(files.scheduled, report.filesAtRestart);
  EXPECT_FALSE(Exists(running));
  EXPECT_TRUE(Exists(running + u".tmp"));
  // The folder that still holds the locked file goes after it at the restart.
  EXPECT_EQ(system.scheduledFolders, (Lines{u"C:\\Program Files\\Corbelwick\\bin"}));
  EXPECT_TRUE(report.filesLeft.empty());
}

TEST_F(RemovalTest, AFileThatCannotBeScheduledIsReportedLeft) {
  const std::u16string locked = u"C:\\Program Files\\Corbelwick\\QnTray.exe";
  Make(locked);
  files.locked.insert(locked);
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
  system.onCommand = [&](const std::string& line) {
    EXPECT_TRUE(Exists(tray)) << "a command runs before any file goes";
    if (line.find("-quit") != std::string::npos) files.inUse.erase(tray);  // the program ends
    return line.find("hang") != std::string::npos ? FailedWith(kErrorTimeout) : kOsSuccess;
  };
  const RemovalReport report = Remove({tray}, {}, {u"\"" + tray + u"\" -quit", u"C:\\hang.exe"});
  EXPECT_EQ(system.commandsRun, (std::vector<std::string>{"\"C:\\Program Files\\Corbelwick\\QnTray.exe\" -quit", "C:\\hang.exe"}));
  ASSERT_EQ(report.commandsFailed.size(), 1u);
  EXPECT_EQ(report.commandsFailed[0].result.code, kErrorTimeout);
  EXPECT_EQ(report.removedFiles, (Lines{tray}));
}

TEST_F(RemovalTest, KeysDeepestFirstAndEmptyParents) {
  system.AddKey(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup", 6);
  system.AddKey(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example", 2);
  system.AddKey(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example\\components");
  system.AddKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick", 8);
  system.AddKey(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", 8);
  system.AddKey(RegRoot::CurrentUser, "Software\\Corbelwick\\Prefs\\Recent", 1);  // not ours to list
  system.AddKey(RegRoot::CurrentUser, "Software\\Vendor2\\X", 1);
  const RemovalReport report = Remove({}, {u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup",
                                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example",
                                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components",
                                           u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs"});
  EXPECT_EQ(system.Keys(RegRoot::LocalMachine),
            (std::vector<std::string>{"SOFTWARE", "SOFTWARE\\Microsoft", "SOFTWARE\\Microsoft\\Windows",
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other"}));
  // A listed key that holds a key nobody listed stays, with it (never recursive).
  EXPECT_EQ(system.Keys(RegRoot::CurrentUser),
            (std::vector<std::string>{"Software", "Software\\Corbelwick", "Software\\Corbelwick\\Prefs",
                                      "Software\\Corbelwick\\Prefs\\Recent", "Software\\Vendor2", "Software\\Vendor2\\X"}));
  ASSERT_EQ(report.keysLeft.size(), 1u);
  EXPECT_EQ(report.keysLeft[0].what, u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs");
}

}  // namespace
}  // namespace setup::testing
