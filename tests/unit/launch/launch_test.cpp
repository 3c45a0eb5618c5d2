#include "launch/launch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "session/exit_code.h"
#include "startup/startup.h"

namespace setup {
namespace {

struct Box {
  std::u16string text;
  std::u16string caption;
  uint32_t flags;
};

// `parameters` tells "none given" from "an empty text", which the relaunch tests compare.
struct RunAs {
  std::u16string file;
  std::optional<std::u16string> parameters;
};

// Records every call of both seams in order, under the name of the Win32 call it stands for;
// each answer is set by the test.
class FakeStartupSystem : public ISystemInfo, public IWindowsShell {
 public:
  // By default the mutex is new, the version is 6 and the rights probe succeeds, so an unchanged
  // fake lets the sequence reach the application.
  MutexCreation mutex{true, 0};
  std::string commandLine = "\"C:\\Temp\\setup.exe\"";
  std::u16string ownPath = u"C:\\Temp\\setup.exe";
  // Each entry holds success, major version and error code. The list may not be empty, as the last
  // index is taken from its size minus one.
  std::vector<VersionRead> versions{{true, 6, 0}};  // the last answer repeats
  bool probeOpens = true;
  bool probeDeletes = true;
  bool runAsSucceeds = true;

  std::vector<std::string> calls;
  std::vector<uint32_t> sleeps;
  std::vector<Box> boxes;
  std::vector<RunAs> runAs;
  std::string mutexName;

  MutexCreation CreateSingleInstanceMutex(const std::string& name) override {
    calls.push_back("CreateMutexA");
    mutexName = name;
    return mutex;
  }
  void CloseSingleInstanceMutex() override { calls.push_back("CloseHandle"); }
  std::string CommandLineAnsi() override { return commandLine; }
  std::u16string OwnModulePath() override { return ownPath; }
  // Answers in list order, then repeats the last: with two entries, the third and later reads get
  // the second entry again.
  VersionRead ReadWindowsVersion() override {
    calls.push_back("GetVersionExA");
    const size_t i = versionReads++;
    return versions[i < versions.size() ? i : versions.size() - 1];
  }
  void MessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t flags) override {
    calls.push_back("MessageBoxW");
    boxes.push_back({text, caption, flags});
  }
  OsResult OpenRightsProbeKey() override {
    calls.push_back("RegOpenKeyExW");
    // A refused open is reported as access denied, in the same form as a refused delete below.
    return probeOpens ? kOsSuccess : FailedWith(kErrorAccessDenied);
  }
  OsResult SetRightsProbeValue() override {
    calls.push_back("RegSetValueExA");
    return kOsSuccess;
  }
  OsResult DeleteRightsProbeValue() override {
    calls.push_back("RegDeleteValueA");
    return probeDeletes ? kOsSuccess : FailedWith(kErrorAccessDenied);
  }
  void CloseRightsProbeKey() override { calls.push_back("RegCloseKey"); }
  OsResult ShellExecuteRunAs(const std::u16string& file, const std::optional<std::u16string>& parameters) override {
    calls.push_back("ShellExecuteExW");
    runAs.push_back({file, parameters});
    // A refusal is reported as the user's cancellation of the consent prompt.
    return runAsSucceeds ? kOsSuccess : FailedWith(kErrorCancelled);
  }
  // The shell's other calls are not part of the start-up.
  OsResult OpenUrl(const std::string&) override { return FailedWith(kErrorNotSupported); }
  std::optional<std::u16string> BrowseForFolder(const std::u16string&, void*) override { return std::nullopt; }
  OsResult AddTrayIcon(void*, uint32_t, const std::string&) override { return FailedWith(kErrorNotSupported); }
  OsResult RemoveTrayIcon(void*) override { return FailedWith(kErrorNotSupported); }
  char16_t DecimalSeparator() override { return u'.'; }

 private:
  // Part of the object's state, so assigning a fresh fake starts the answers from the first entry
  // again.
  size_t versionReads = 0;
};

// The sequence's pauses, recorded among the calls of `system` (the pause is a clock's, not a
// system call of the sequence, but its place in the order is what the cases check).
class FakeClock : public IClock {
 public:
  // Keeps a reference, so the fake system must outlive the clock. Tests therefore assign new state
  // into the same object instead of replacing it.
  explicit FakeClock(FakeStartupSystem& system) : system_(system) {}
  LocalTime Now() override { return {}; }
  void Sleep(uint32_t ms) override {
    system_.calls.push_back("Sleep");
    system_.sleeps.push_back(ms);
  }

 private:
  FakeStartupSystem& system_;
};

class StartupTest : public ::testing::Test {
 protected:
  // Fixes the code page at 936, so the byte strings in the command lines decode alike on any
  // machine.
  void SetUp() override { SetHostAnsiCodePage(kCodePageGbk); }

  // Runs the whole sequence; the application only records that it ran, and with what.
  int RunSequence() {
    // One fake serves as both system and shell, which puts the calls of both into a single order.
    // Each run gets a new launch object, so no attempt count is carried over.
    TLaunch launch(SetupLaunchProfile(), {system, system, clock});
    return launch.Run([this](const std::u16string& param) {
      // Logged before the possible throw, so the application counts as run even when it fails.
      system.calls.push_back("application");
      sParam = param;
      if (applicationThrows) applicationThrows();
      return applicationExitCode;
    });
  }

  bool ApplicationRan() const {
    for (const auto& c : system.calls) {
      if (c == "application") return true;
    }
    return false;
  }

  // Declared before `clock`, which is built with a reference to it.
  FakeStartupSystem system;
  FakeClock clock{system};
  std::function<void()> applicationThrows;
  int applicationExitCode = ToExitCode(SetupExitCode::Installed);
  std::u16string sParam;  // what the application was given
};

TEST_F(StartupTest, SecondCopyOrMissingMutexEndsSilently) {
  const struct {
    const char* message;
    MutexCreation mutex;
  } cases[] = {
      {"mutex exists already", {true, kErrorAlreadyExists}},
      {"mutex cannot be created", {false, 5}},
  };
  for (const auto& c : cases) {
    FakeStartupSystem fresh;
    // Copied into the fixture's object, because `clock` refers to that object.
    system = fresh;
    system.mutex = c.mutex;
    EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::AlreadyRunning)) << c.message;
    // Comparing the whole list also proves that no box was shown, no version read and no handle
    // closed, even where the mutex exists.
    EXPECT_EQ(system.calls, std::vector<std::string>{"CreateMutexA"}) << c.message;
    EXPECT_EQ(system.mutexName, "Setup_21AA5515-D32A-4967-A823-38B8E2078C4C") << c.message;
  }
}

// The five earlier failures carry error 31 and the sixth 1150. The box has to name 1150, so the
// error of the last attempt is the one reported.
TEST_F(StartupTest, SixFailedVersionReadsShowOneMessageAndEnd) {
  system.versions = {{false, 0, 31}, {false, 0, 31}, {false, 0, 31}, {false, 0, 31}, {false, 0, 31},
                     {false, 0, 1150}};
  EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::VersionUnreadable));

  std::vector<std::string> expected{"CreateMutexA"};
  for (int i = 0; i < 6; ++i) {
    // A pause follows each failed read, the sixth included: six pauses of 80 before the box
    // appears.
    expected.push_back("GetVersionExA");
    expected.push_back("Sleep");
  }
  expected.push_back("MessageBoxW");
  EXPECT_EQ(system.calls, expected) << "no probe, no relaunch, no application, mutex left to the process end";
  EXPECT_EQ(system.sleeps, std::vector<uint32_t>(6, 80u));
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].text, u"检测系统版式本号出错! 错误号: 1150");
  EXPECT_EQ(system.boxes[0].caption, u"Ostravin安装程序");
  EXPECT_EQ(system.boxes[0].flags, kMbOk | kMbIconInformation);
}

// Unattended, nobody could close a box: the version's failure and an escaping exception end the
// run with their codes and show nothing.
TEST_F(StartupTest, UnattendedFailuresShowNoBox) {
  // The switch is upper case here and lower case in the second half; both must silence the boxes.
  system.commandLine = "setup.exe /S";
  system.versions = std::vector<VersionRead>(6, VersionRead{false, 0, 31});
  EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::VersionUnreadable));
  EXPECT_TRUE(system.boxes.empty());

  FakeStartupSystem fresh;
  system = fresh;
  system.commandLine = "setup.exe /s";
  applicationThrows = [] { throw std::runtime_error("资源不足"); };
  EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::InternalError));
  EXPECT_TRUE(system.boxes.empty());
  // Even without a box, an exception from the application still leads to the mutex being closed.
  EXPECT_EQ(system.calls.back(), "CloseHandle");
}

// Calls the version check directly, without the rest of the sequence, to read the attempt counter
// afterwards. Pauses follow failures only, so the successful sixth read adds none.
TEST_F(StartupTest, VersionReadThatSucceedsLateGoesOn) {
  // Five failures, then a read: the counter stays at 5 and the setup carries on.
  system.versions = {{false, 0, 31}, {false, 0, 31}, {false, 0, 31}, {false, 0, 31}, {false, 0, 31},
                     {true, 6, 0}};
  TLaunch launch(SetupLaunchProfile(), {system, system, clock});
  EXPECT_TRUE(launch.CheckOSVersion());
  EXPECT_EQ(launch.VersionAttempts(), 5);
  EXPECT_EQ(system.sleeps.size(), 5u);
  EXPECT_TRUE(system.boxes.empty());
}

// The probe starts at major version 6: versions 4 and 5 go on without rights and without being
// asked. `admin` is played through the delete step of the probe, so it has no effect where no
// probe happens.
TEST_F(StartupTest, MajorVersionDecidesTheRightsProbe) {
  const struct {
    const char* message;
    uint32_t major;
    bool admin;
    bool expectProbe;
    bool expectRelaunch;
  } cases[] = {
      {"Windows XP without rights: no probe, goes on", 5, false, false, false},
      {"Windows 2000: no probe", 4, false, false, false},
      {"Windows 7 with rights: probe, goes on", 6, true, true, false},
      {"Windows 10 with rights", 10, true, true, false},
      {"Windows 7 without rights: relaunch", 6, false, true, true},
  };
  for (const auto& c : cases) {
    FakeStartupSystem fresh;
    system = fresh;
    system.versions = {{true, c.major, 0}};
    system.probeDeletes = c.admin;
    // Differs from the fixture's default code, so the check proves that the application's own
    // result is passed through.
    applicationExitCode = ToExitCode(SetupExitCode::NotEnoughSpace);
    EXPECT_EQ(RunSequence(), ToExitCode(c.expectRelaunch ? SetupExitCode::RelaunchedElevated
                                                         : SetupExitCode::NotEnoughSpace))
        << c.message << ": the relaunch's code, or the application's";
    const bool probed = std::find(system.calls.begin(), system.calls.end(), "RegOpenKeyExW") != system.calls.end();
    EXPECT_EQ(probed, c.expectProbe) << c.message;
    EXPECT_EQ(system.runAs.size(), c.expectRelaunch ? 1u : 0u) << c.message;
    EXPECT_EQ(ApplicationRan(), !c.expectRelaunch) << c.message;
    // The relaunch row is left out because its mutex is closed earlier, before the elevated copy
    // is started.
    if (!c.expectRelaunch) {
      EXPECT_EQ(system.calls.back(), "CloseHandle") << c.message << ": mutex closed after the application";
    }
  }
}

TEST_F(StartupTest, NonAdminRelaunchesElevatedWithTheExactParameters) {
  const std::string longParameters = "/s /d=\"C:\\Program Files (x86)\\Some Vendor\\Some Product\\Sub\"";
  // Guards the test data: the row about long parameters would prove nothing if the text were 49
  // characters or shorter.
  ASSERT_GT(longParameters.size(), 49u);
  const struct {
    const char* message;
    std::string commandLine;
    std::optional<std::u16string> parameters;
  } cases[] = {
      {"no parameters: none at all, not an empty text", "\"C:\\Temp\\setup.exe\"", std::nullopt},
      {"blanks only: none", "C:\\Temp\\setup.exe   ", std::nullopt},
      {"quotes kept", "setup.exe /s /d=\"C:\\A B\"", u"/s /d=\"C:\\A B\""},
      {"longer than 49 characters: passed whole", "setup.exe " + longParameters, FromUtf8(longParameters)},
      {"code page 936 parameters converted", "setup.exe /d=C:\\\xB0\xB2\xD7\xB0", u"/d=C:\\安装"},
  };
  // Parameters are what follows the program name and the blanks after it, quoted or not.
  // "setup.exe /s /d=..." gives "/s /d=...", while a name with only blanks behind it gives no
  // value at all.
  for (const auto& c : cases) {
    FakeStartupSystem fresh;
    system = fresh;
    system.commandLine = c.commandLine;
    // Has a blank and non-ASCII characters, so the file handed to the relaunch has to be quoted
    // and kept in UTF-16. It comes from the module's path, not from the command line, which in
    // some rows holds the bare name.
    system.ownPath = u"C:\\Users\\测试 用户\\Downloads\\setup.exe";
    system.probeDeletes = false;
    system.runAsSucceeds = false;  // a refused consent ends the same way
    EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::ElevationFailed)) << c.message;

    // The mutex has to be closed before the relaunch. Otherwise the elevated copy would find it in
    // use and end as a second copy.
    const std::vector<std::string> expected{"CreateMutexA", "GetVersionExA", "RegOpenKeyExW", "RegSetValueExA",
                                            "RegDeleteValueA", "RegCloseKey", "CloseHandle", "ShellExecuteExW"};
    EXPECT_EQ(system.calls, expected) << c.message << ": mutex closed before the relaunch, no application";
    ASSERT_EQ(system.runAs.size(), 1u) << c.message;
    EXPECT_EQ(system.runAs[0].file, u"\"C:\\Users\\测试 用户\\Downloads\\setup.exe\"") << c.message;
    EXPECT_EQ(system.runAs[0].parameters, c.parameters) << c.message;
    EXPECT_TRUE(system.boxes.empty()) << c.message;
  }
}

// The quoted program name with a blank in it and both blanks behind it are dropped, while the
// quotes inside the parameters stay. The four bytes become two characters under code page 936.
TEST_F(StartupTest, ParametersAreHandedToTheApplication) {
  system.commandLine = "\"C:\\A B\\setup.exe\"  /S /d=\"D:\\\xB2\xE2\xCA\xD4\"";
  RunSequence();
  EXPECT_EQ(sParam, u"/S /d=\"D:\\测试\"");
}

// Rights are granted only if both the open and the delete succeed. The key is closed whenever it
// was opened, even after a failed delete; after a failed open there is nothing to close.
TEST_F(StartupTest, AdminProbeTruthTable) {
  const struct {
    const char* message;
    bool opens;
    bool deletes;
    bool expected;
    std::vector<std::string> calls;
  } cases[] = {
      {"key cannot be opened: nothing else happens", false, true, false, {"RegOpenKeyExW"}},
      {"value cannot be deleted: key still closed",
       true,
       false,
       false,
       {"RegOpenKeyExW", "RegSetValueExA", "RegDeleteValueA", "RegCloseKey"}},
      {"set and delete succeed", true, true, true, {"RegOpenKeyExW", "RegSetValueExA", "RegDeleteValueA", "RegCloseKey"}},
  };
  for (const auto& c : cases) {
    FakeStartupSystem fake;
    fake.probeOpens = c.opens;
    fake.probeDeletes = c.deletes;
    // Each row has its own fake and clock, so the fixture's objects play no part here.
    FakeClock fakeClock(fake);
    TLaunch launch(SetupLaunchProfile(), {fake, fake, fakeClock});
    EXPECT_EQ(launch.IsAdminUser(), c.expected) << c.message;
    EXPECT_EQ(fake.calls, c.calls) << c.message;
  }
}

// The exception must not leave Run: it becomes a box and the internal-error code. As the mutex is
// closed last, it is still held while the box is open.
TEST_F(StartupTest, EscapingExceptionsAreShownThenTheMutexIsClosed) {
  const struct {
    const char* message;
    std::function<void()> thrower;
    std::u16string text;
  } cases[] = {
      {"standard exception: its text", [] { throw std::runtime_error("资源不足"); }, u"资源不足"},
      {"anything else: an empty text", [] { throw 42; }, u""},
  };
  for (const auto& c : cases) {
    FakeStartupSystem fresh;
    system = fresh;
    // Replaced in each row, since the assignment of a fresh fake does not touch this fixture
    // member.
    applicationThrows = c.thrower;
    EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::InternalError)) << c.message;
    ASSERT_EQ(system.boxes.size(), 1u) << c.message;
    EXPECT_EQ(system.boxes[0].text, c.text) << c.message;
    EXPECT_EQ(system.boxes[0].caption, u"Ostravin安装程序") << c.message;
    EXPECT_EQ(system.boxes[0].flags, kMbOk | kMbIconStop | kMbTaskModal) << c.message;
    EXPECT_EQ(system.calls.back(), "CloseHandle") << c.message;
  }
}

// The help switch is looked at before the mutex, so help also works while another copy is running.
TEST_F(StartupTest, HelpShowsSwitchesAndExitCodesBeforeAnythingElse) {
  system.commandLine = "setup.exe /?";
  system.probeDeletes = false;  // no relaunch for help, even without rights
  EXPECT_EQ(RunSequence(), ToExitCode(SetupExitCode::HelpShown));
  EXPECT_EQ(system.calls, std::vector<std::string>{"MessageBoxW"}) << "no mutex, no probe, no application";
  ASSERT_EQ(system.boxes.size(), 1u);
  EXPECT_EQ(system.boxes[0].caption, u"Ostravin安装程序");
  EXPECT_EQ(system.boxes[0].flags, kMbOk | kMbIconInformation);
  const std::u16string& text = system.boxes[0].text;
  // Looks for single parts rather than the whole text, so other wording may change while these
  // switches and code lines must stay. The part is converted to UTF-8 to be readable in a failure
  // message.
  for (const char16_t* part : {u"/s", u"/d=", u"0 已安装", u"2 安装包已损坏", u"15 显示帮助"})
    EXPECT_NE(text.find(part), std::u16string::npos) << ToUtf8(part);
}

}  // namespace
}  // namespace setup
