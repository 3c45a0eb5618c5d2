/*
 * Checks the uninstaller's start-up and the last step, in which its own program is removed.
 * Parameter strings are parsed into options, and a finish request is written back to show that
 * both directions agree. The start-up sequence runs against one fake system that logs its calls,
 * so the order of guard, elevation, error box and release can be compared as a list. The
 * self-removal tests run on real files in a temp drive, with a clock that adds up waits instead of
 * sleeping.
 */
#include "uninstall/uninstall_startup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/codepage.h"
#include "uninstall/uninstaller.h"
#include "uninstall_fakes.h"

namespace setup::testing {
namespace {

TEST(UninstallStartupTest, CommandLine) {
  const struct {
    std::u16string parameters;
    bool silent;
    uint64_t finishHandle;  // 0: no finish request
    std::u16string finishProgram;
  } cases[] = {
      {u"", false, 0, u""},
      {u"/s", true, 0, u""},
      {u"/S", true, 0, u""},
      {u"  /x /s  ", true, 0, u""},
      {u"/silent", false, 0, u""},
      {u"\"/s\" \"/log=C:\\Logs Here\\u.log\"", true, 0, u""},
      {u"/finish=123 C:\\Program Files\\Corbelwick\\unstall.exe", false, 123, u"C:\\Program Files\\Corbelwick\\unstall.exe"},
      {u"/finish=12x C:\\P\\unstall.exe", false, 0, u""},
      {u"/finish= C:\\P\\unstall.exe", false, 0, u""},
      {u"/finish=12 unstall.exe", false, 0, u""},
      {u"/finish=12 C:\\P\\..\\unstall.exe", false, 0, u""},
  };
  for (const auto& c : cases) {
    const UninstallCommandLine line = ParseUninstallCommandLine(c.parameters);
    EXPECT_EQ(line.silent, c.silent) << ToUtf8(c.parameters);
    if (c.parameters.find(u"/log=") != std::u16string::npos) EXPECT_EQ(ToUtf8(line.logFile), "C:\\Logs Here\\u.log");
    // Handle 0 in the table means that parsing must give no request at all, not a request with
    // handle 0.
    ASSERT_EQ(line.finish.has_value(), c.finishHandle != 0) << ToUtf8(c.parameters);
    if (line.finish) {
      EXPECT_EQ(line.finish->processHandle, c.finishHandle);
      EXPECT_EQ(line.finish->program, c.finishProgram);
      EXPECT_EQ(FinisherParameters(*line.finish), c.parameters) << "the copy gets what the uninstaller writes";
    }
  }
}

// One object plays all three interfaces so that their calls land in a single list, which keeps the
// order between them visible. Calls that are not recorded have no part in the expected lists.
class FakeStartup : public ISystemInfo, public IWindowsShell, public IClock {
 public:
  MutexCreation CreateSingleInstanceMutex(const std::string& name) override {
    calls.push_back("mutex:" + name);
    return mutex;
  }
  void CloseSingleInstanceMutex() override { calls.push_back("close"); }
  std::string CommandLineAnsi() override { return commandLine; }
  std::u16string OwnModulePath() override { return u"C:\\P\\unstall.exe"; }
  VersionRead ReadWindowsVersion() override { return version; }
  void MessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t) override {
    calls.push_back("box:" + ToUtf8(caption) + ":" + ToUtf8(text));
  }
  // Rights are decided here alone: the set and delete steps of the probe succeed regardless of the
  // admin flag.
  OsResult OpenRightsProbeKey() override { return admin ? kOsSuccess : FailedWith(kErrorAccessDenied); }
  OsResult SetRightsProbeValue() override { return kOsSuccess; }
  OsResult DeleteRightsProbeValue() override { return kOsSuccess; }
  void CloseRightsProbeKey() override {}
  OsResult ShellExecuteRunAs(const std::u16string& file, const std::optional<std::u16string>& parameters) override {
    calls.push_back("runas:" + ToUtf8(file) + "|" + (parameters ? ToUtf8(*parameters) : "<none>"));
    return runAsOk ? kOsSuccess : FailedWith(kErrorCancelled);
  }
  // The shell's other calls are not part of the start-up.
  OsResult OpenUrl(const std::string&) override { return FailedWith(kErrorNotSupported); }
  std::optional<std::u16string> BrowseForFolder(const std::u16string&, void*) override { return std::nullopt; }
  OsResult AddTrayIcon(void*, uint32_t, const std::string&) override { return FailedWith(kErrorNotSupported); }
  OsResult RemoveTrayIcon(void*) override { return FailedWith(kErrorNotSupported); }
  char16_t DecimalSeparator() override { return u'.'; }
  LocalTime Now() override { return {}; }
  void Sleep(uint32_t) override {}

  MutexCreation mutex{true, 0};
  std::string commandLine = "\"C:\\P\\unstall.exe\" /s";
  VersionRead version{true, 6, 0};
  bool admin = true;
  bool runAsOk = true;
  std::vector<std::string> calls;
};

// Walks the start-up through each way it can end and compares exit code, whether the uninstall
// ran, and the exact calls in order.
TEST(UninstallStartupTest, Sequence) {
  SetHostAnsiCodePage(kCodePageGbk);
  const std::string mutex = std::string("mutex:") + kUninstallMutexName;
  // The guard is closed before the elevated relaunch, because a copy that finds the mutex already
  // there ends with AlreadyRunning. An unexpected error is shown while the guard is still held,
  // and with /s it is not shown at all. The finishing copy expects an empty call list and succeeds
  // even with admin false.
  const struct {
    const char* name;
    std::string commandLine;
    MutexCreation mutex;
    bool versionReadable, admin, runAsOk, runThrows;
    UninstallExitCode code;
    bool ran;
    std::vector<std::string> calls;
  } cases[] = {
      {"administrator", "\"C:\\P\\unstall.exe\" /s", {true, 0}, true, true, true, false, UninstallExitCode::Removed, true,
       {mutex, "close"}},
      {"second copy", "\"C:\\P\\unstall.exe\"", {true, kErrorAlreadyExists}, true, true, true, false,
       UninstallExitCode::AlreadyRunning, false, {mutex}},
      {"no guard", "\"C:\\P\\unstall.exe\"", {false, 5}, true, true, true, false, UninstallExitCode::AlreadyRunning, false, {mutex}},
      {"relaunch elevated with the same parameters", "\"C:\\P\\unstall.exe\" /s", {true, 0}, true, false, true, false,
       UninstallExitCode::RelaunchedElevated, false, {mutex, "close", "runas:\"C:\\P\\unstall.exe\"|/s"}},
      {"elevation refused", "C:\\P\\unstall.exe", {true, 0}, true, false, false, false, UninstallExitCode::ElevationFailed, false,
       {mutex, "close", "runas:\"C:\\P\\unstall.exe\"|<none>"}},
      {"unexpected error shown", "\"C:\\P\\unstall.exe\"", {true, 0}, true, true, true, true, UninstallExitCode::UnexpectedError,
       true, {mutex, "box:Ostravin卸载程序:broken", "close"}},
      {"unexpected error unattended", "\"C:\\P\\unstall.exe\" /s", {true, 0}, true, true, true, true,
       UninstallExitCode::UnexpectedError, true, {mutex, "close"}},
      {"the finishing copy needs no guard nor rights", "\"C:\\T\\u.exe\" /finish=8 C:\\P\\unstall.exe", {true, 0}, true, false,
       false, false, UninstallExitCode::Removed, true, {}},
  };
  for (const auto& c : cases) {
    // A new fake for each case, so the call list starts empty.
    FakeStartup system;
    system.commandLine = c.commandLine;
    system.mutex = c.mutex;
    system.admin = c.admin;
    system.runAsOk = c.runAsOk;
    bool ran = false;
    const UninstallExitCode code = RunUninstallStartup({system, system, system}, [&](const UninstallCommandLine&) {
      // Set before the throw, so a run that fails still counts as started.
      ran = true;
      if (c.runThrows) throw std::runtime_error("broken");
      return UninstallExitCode::Removed;
    });
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(ran, c.ran) << c.name;
    EXPECT_EQ(system.calls, c.calls) << c.name;
  }
}

// Adds up the requested waits without sleeping, which keeps the retry test fast and lets it check
// the total.
class RecordingClock : public IClock {
 public:
  LocalTime Now() override { return {}; }
  void Sleep(uint32_t ms) override { slept += ms; }
  uint32_t slept = 0;
};

class SelfRemovalTest : public DriveTest {
 protected:
  const std::u16string program = u"C:\\Program Files\\Corbelwick\\unstall.exe";
  RecordingClock clock;
};

TEST_F(SelfRemovalTest, ProgramAndEmptyFolderGo) {
  Make(program);
  const SelfRemovalResult r = FinishSelfRemoval(program, files, clock);
  EXPECT_TRUE(r.programRemoved && r.folderRemoved);
  EXPECT_FALSE(Exists(u"C:\\Program Files\\Corbelwick"));
  // Only the program's own folder may go; its parent stays although it is now empty too.
  EXPECT_TRUE(Exists(u"C:\\Program Files"));
  // The first delete succeeds, so there must be no wait.
  EXPECT_EQ(clock.slept, 0u);
}

TEST_F(SelfRemovalTest, TheUsersFileKeepsTheFolder) {
  Make(program);
  Make(u"C:\\Program Files\\Corbelwick\\mine.txt");
  const SelfRemovalResult r = FinishSelfRemoval(program, files, clock);
  EXPECT_TRUE(r.programRemoved);
  EXPECT_FALSE(r.folderRemoved);
  EXPECT_TRUE(Exists(u"C:\\Program Files\\Corbelwick\\mine.txt"));
  // A folder kept for the user's file must not be queued for the restart either.
  EXPECT_TRUE(files.scheduledFolders.empty());
}

TEST_F(SelfRemovalTest, AProgramStillLockedGoesAtTheRestart) {
  Make(program);
  // In use means that deleting is refused on every try, so the retries run out and the restart has
  // to take over.
  files.inUse.insert(program);
  const SelfRemovalResult r = FinishSelfRemoval(program, files, clock);
  EXPECT_FALSE(r.programRemoved);
  EXPECT_TRUE(r.programAtRestart);
  // The whole retry time is used up before giving up: the number of attempts times the wait for
  // each.
  EXPECT_EQ(clock.slept, kOwnDeleteAttempts * kOwnDeleteRetryMs);
  EXPECT_EQ(files.scheduled, (std::vector<std::u16string>{program}));
  // The folder still holds the program now, so it too has to wait for the restart.
  EXPECT_TRUE(r.folderAtRestart);
}

}  // namespace
}  // namespace setup::testing
