// Detect and stop modes against an in-memory registry, real files in a temporary folder and a
// recording process starter.
#include "envcheck/env_check.h"
#include "envcheck/version_compare.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "package/package.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/libraries_host.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_folders_host.h"
#include "platform/shell_links_host.h"
#include "session/install_session.h"
#include "settings/config.h"

namespace setup {
namespace {

namespace fs = std::filesystem;

// Records pauses; `onSleep` looks at the state during one.
class PauseClock : public IClock {
 public:
  LocalTime Now() override { return {}; }
  void Sleep(uint32_t ms) override {
    // The hook runs before the pause is recorded, so it sees the state as it is while the job is
    // still pausing.
    if (onSleep) onSleep(ms);
    slept.push_back(ms);
  }
  std::vector<uint32_t> slept;
  std::function<void(uint32_t)> onSleep;
};

// Fixture whose SetUp and TearDown are also called by hand for each row of a table. Both must
// therefore bear being run repeatedly on the same object, and state that a row can change has to
// be reset in SetUp.
class EnvCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session = std::make_unique<InstallSession>();
    // The Chinese folder names used below pass through ToAnsi and FromAnsi, so the code page must
    // be one that can hold them.
    SetHostAnsiCodePage(kCodePageGbk);
    bCheckDone = false;
    // Seed and test name keep the folders of different tests apart. The same pair gives the same
    // path again, which is why leftovers are removed before the folder is created.
    root_ = fs::temp_directory_path() /
            ("envcheck-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    registry_.Clear();
    processes_.requests.clear();
    posted_.clear();
    clock_.slept.clear();
    clock_.onSleep = nullptr;
  }
  void TearDown() override { fs::remove_all(root_); }

  // An install folder below the temporary root, in the form the registry holds it: with a
  // trailing separator, ANSI bytes.
  std::string InstallFolder(const std::u16string& name) {
    const fs::path dir = root_ / fs::path(ToUtf8(name));
    // Data has to exist before WriteInstalledVersion puts User.dat into it.
    fs::create_directories(dir / "Data");
    return ToAnsi(FromUtf8(dir.string())) + "/";
  }
  // Appends the terminating zero that a stored registry string normally carries, so a text of 261
  // characters is recorded as 262 bytes.
  void RecordInstallPath(const std::string& ansiFolder) {
    registry_.SetValue(RegRoot::LocalMachine, kSetupKeyAnsi, kInstallPathValue, kRegSz,
                       ansiFolder + std::string(1, '\0'));
  }
  // Writes the version to the same Data\User.dat below the install folder that detection reads.
  // Without this call there is no settings file and the installed version counts as empty.
  void WriteInstalledVersion(const std::string& ansiFolder, const std::u16string& version) {
    TConfig config(seams_.files);
    config.Open(FromAnsi(ansiFolder) + u"Data\\User.dat");
    config.WriteString(u"BaseInfo", u"MainVersion", version);
  }
  void LoadPackage(const char* magic, const char* version) {
    PackageHeader h{};
    std::memcpy(h.Magic, magic, 4);
    // strncpy fills the rest of the field with zeros, but adds no terminator when the text takes
    // up the whole field.
    std::strncpy(h.Version, version, sizeof h.Version);
    session->ResStream = std::make_unique<TMemoryPackageBytes>(&h, sizeof h);
  }

  std::unique_ptr<InstallSession> session;  // a fresh one for every case
  std::atomic<bool> bCheckDone{false};
  fs::path root_;
  HostRegistry registry_;
  HostProcesses processes_;
  HostShellFolders folders_;
  HostShellLinks links_;
  HostLibraries libraries_;
  PauseClock clock_;
  // Real files in the temporary folder; everything else recorded.
  const Seams seams_{SystemFileSystem(), registry_, folders_, processes_, links_, libraries_, clock_};
  std::vector<PackageResult> posted_;
  // Stands in for posting to a window: the codes are collected in posted_, where a test can
  // compare them in order.
  const PostResultFn post_ = [this](PackageResult code) { posted_.push_back(code); };
};

// The rows follow the order in which detection can stop: no usable path, then a wrong package
// mark, then the version comparison. Rows that fail early still have a version file on disk, which
// shows that the earlier condition decides the result.
TEST_F(EnvCheckTest, DetectFindsTheInstallationAndComparesVersions) {
  const struct {
    const char* why;
    bool key;                              // the Setup key exists
    std::optional<std::string> value;      // InstallPath bytes; "<dir>" = the prepared folder
    const char* magic;                     // nullptr: no package loaded at all
    // An empty text and no value are different cases: the first writes a file with an empty
    // MainVersion, the second writes no file.
    std::optional<std::u16string> installed;  // MainVersion in the settings file; none: no file
    DetectResult result;
    // The state describes the installed copy as seen from the package: package 1.0 with 1.0.1
    // installed gives INSTALL_NEWER.
    InstallState code;
    // True for a bad header as well, because the path is stored even when the package mark then
    // turns out wrong.
    bool oldPathSet;
    std::vector<PackageResult> posted;
  } cases[] = {
      {"no key", false, std::nullopt, "KQRW", u"1.0", DetectResult::NotInstalled, INSTALL_NONE, false, {}},
      {"key without InstallPath", true, std::nullopt, "KQRW", u"1.0", DetectResult::NotInstalled, INSTALL_NONE,
       false, {}},
      {"value longer than the 260-byte buffer", true, std::string(261, 'x'), "KQRW", u"1.0",
       DetectResult::NotInstalled, INSTALL_NONE, false, {}},
      {"wrong mark: result posted, path kept", true, "<dir>", "WRQK", u"1.0", DetectResult::BadHeader,
       INSTALL_NONE, true, {PKG_BAD_HEADER}},
      {"no package at all counts as a wrong mark", true, "<dir>", nullptr, u"1.0", DetectResult::BadHeader,
       INSTALL_NONE, true, {PKG_BAD_HEADER}},
      {"settings file missing: installed version empty", true, "<dir>", "KQRW", std::nullopt,
       DetectResult::Compared, INSTALL_OLDER, true, {}},
      {"MainVersion empty", true, "<dir>", "KQRW", u"", DetectResult::Compared, INSTALL_OLDER, true, {}},
      {"same version", true, "<dir>", "KQRW", u"1.0", DetectResult::Compared, INSTALL_SAME, true, {}},
      {"installed 1.0.1 is newer", true, "<dir>", "KQRW", u"1.0.1", DetectResult::Compared, INSTALL_NEWER, true,
       {}},
      {"installed 0.9 is older", true, "<dir>", "KQRW", u"0.9", DetectResult::Compared, INSTALL_OLDER, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // The framework has already run SetUp once and will run TearDown once more after the loop. The
    // calls in the loop give each row a new session, an empty registry and an empty folder.
    SetUp();
    const std::string folder = InstallFolder(u"产品");
    // Creating the key by itself is what separates the row with a key but no InstallPath from the
    // row with no key.
    if (c.key) registry_.CreateKey(RegRoot::LocalMachine, kSetupKeyAnsi);
    if (c.value) RecordInstallPath(*c.value == "<dir>" ? folder : *c.value);
    if (c.installed) WriteInstalledVersion(folder, *c.installed);
    if (c.magic) LoadPackage(c.magic, "1.0");
    // A marker text, so that a path left alone can be told from one that was overwritten with
    // empty text.
    session->sOldPath = u"unchanged";

    EXPECT_EQ(DetectInstallation(*session, seams_, post_), c.result);
    EXPECT_EQ(session->iCode, c.code);
    EXPECT_EQ(session->sOldPath, c.oldPathSet ? FromAnsi(folder) : u"unchanged");
    EXPECT_EQ(posted_, c.posted);
    // Detection must not pause; only the stop job does.
    EXPECT_TRUE(clock_.slept.empty());
    TearDown();
  }
}

TEST_F(EnvCheckTest, InstallPathMustBeAnAbsoluteFolder) {
  // "<dir>" is the prepared folder as the registry would hold it, with its trailing separator.
  const struct {
    const char* why;
    std::string value;
    DetectResult result;
    InstallState code;
    const char* oldPath;  // nullptr: untouched; otherwise the value as taken, "<dir>" replaced
  } cases[] = {
      {"empty value", "", DetectResult::NotInstalled, INSTALL_NONE, nullptr},
      {"relative folder", "Corbelwick\\", DetectResult::NotInstalled, INSTALL_NONE, nullptr},
      {"relative with dots", "..\\Corbelwick\\", DetectResult::NotInstalled, INSTALL_NONE, nullptr},
      {"one letter", "C", DetectResult::NotInstalled, INSTALL_NONE, nullptr},
      {"drive-relative", "C:", DetectResult::NotInstalled, INSTALL_NONE, nullptr},
      {"backslash alone is no host root", "\\", DetectResult::NotInstalled, INSTALL_NONE, nullptr},
      {"absolute with its separator", "<dir>", DetectResult::Compared, INSTALL_SAME, "<dir>"},
      {"missing trailing separator is added", "<dir>|trim", DetectResult::Compared, INSTALL_SAME, "<dir>|trim\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    std::string folder = InstallFolder(u"产品");
    // Every row has a complete installation of the same version and a good package, so only the
    // recorded path can turn the result into NotInstalled.
    WriteInstalledVersion(folder, u"1.0");
    LoadPackage("KQRW", "1.0");
    const auto expand = [&](std::string text) {
      if (text.rfind("<dir>|trim", 0) == 0) return folder.substr(0, folder.size() - 1) + text.substr(10);
      if (text.rfind("<dir>", 0) == 0) return folder + text.substr(5);
      return text;
    };
    RecordInstallPath(expand(c.value));
    session->sOldPath = u"unchanged";

    EXPECT_EQ(DetectInstallation(*session, seams_, post_), c.result);
    EXPECT_EQ(session->iCode, c.code);
    // The separator that detection adds is a backslash, even though the prepared folder ended in a
    // slash.
    EXPECT_EQ(session->sOldPath, c.oldPath ? FromAnsi(expand(c.oldPath)) : u"unchanged");
    EXPECT_TRUE(posted_.empty());
    TearDown();
  }
}

TEST_F(EnvCheckTest, InstallPathIsTheTextUpToTheFirstZeroByte) {
  const std::string folder = InstallFolder(u"Ostravin");
  // The explicit length of 5 keeps the zero byte and the four letters after it; a plain literal
  // would end at the zero and add nothing.
  RecordInstallPath(folder + std::string("\0junk", 5));
  LoadPackage("KQRW", "1.0");
  WriteInstalledVersion(folder, u"1.0");
  EXPECT_EQ(DetectInstallation(*session, seams_, post_), DetectResult::Compared);
  EXPECT_EQ(session->sOldPath, FromAnsi(folder));
  EXPECT_EQ(session->iCode, INSTALL_SAME);
}

TEST_F(EnvCheckTest, PackageVersionFillingItsWholeFieldIsReadWithoutOverrun) {
  const std::string folder = InstallFolder(u"Ostravin");
  RecordInstallPath(folder);
  PackageHeader h{};
  std::memcpy(h.Magic, "KQRW", 4);
  std::memset(h.Version, '9', sizeof h.Version);  // no terminating zero inside the field
  // Every byte of this number is the character 1. A read that ran on would give sixteen 9s
  // followed by 1s, which is greater than the installed text, and the result would be
  // INSTALL_OLDER instead of INSTALL_SAME.
  h.FileCount = 0x31313131;                      // would extend the text if read past the field
  session->ResStream = std::make_unique<TMemoryPackageBytes>(&h, sizeof h);
  WriteInstalledVersion(folder, std::u16string(16, u'9'));
  EXPECT_EQ(DetectInstallation(*session, seams_, post_), DetectResult::Compared);
  EXPECT_EQ(session->iCode, INSTALL_SAME);
}

TEST_F(EnvCheckTest, StopStartsThePresentProgramsHiddenAndAlwaysPauses) {
  const struct {
    const char* why;
    bool svc;
    bool tray;
  } cases[] = {
      {"both present", true, true},
      {"service manager only", true, false},
      {"tray only", false, true},
      {"neither present: nothing started, still the pause", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    SetUp();
    const std::string folder = InstallFolder(u"安装 目录");  // a blank and non-ASCII text
    // The same folder once more as a file system path, because the string in folder holds ANSI
    // bytes and cannot be used to create the files here.
    const fs::path dir = root_ / fs::path(ToUtf8(u"安装 目录"));
    if (c.svc) std::ofstream(dir / "QnSvcMgr.exe") << "x";
    if (c.tray) std::ofstream(dir / "QnTray.exe") << "x";
    fs::create_directories(dir / "QnTray.exe.d");  // a folder is not a program
    session->sOldPath = FromAnsi(folder);

    // The service manager comes before the tray program. The folder already ends in a separator,
    // so the file name follows directly, and the quotes keep the blank in the path from splitting
    // the program name.
    std::vector<std::string> expected;
    if (c.svc) expected.push_back("\"" + folder + "QnSvcMgr.exe\" -uninstall -hide");
    if (c.tray) expected.push_back("\"" + folder + "QnTray.exe\" -quit");

    EXPECT_EQ(StopRunningProduct(*session, seams_), static_cast<int>(expected.size()));
    std::vector<std::string> started;
    for (const auto& r : processes_.requests) {
      started.push_back(r.commandLine);
      EXPECT_FALSE(r.wait) << "the product's programs are not waited for";
    }
    EXPECT_EQ(started, expected);
    // Braces make a list with one element, so exactly one pause of kStopPauseMs is expected,
    // however many programs were started.
    EXPECT_EQ(clock_.slept, std::vector<uint32_t>{kStopPauseMs});
    // Stopping leaves the detection result at its initial value.
    EXPECT_EQ(session->iCode, INSTALL_NONE);
    TearDown();
  }
}

TEST_F(EnvCheckTest, FailedStartIsIgnored) {
  const std::string folder = InstallFolder(u"Ostravin");
  std::ofstream(root_ / "Ostravin" / "QnSvcMgr.exe") << "x";
  std::ofstream(root_ / "Ostravin" / "QnTray.exe") << "x";
  session->sOldPath = FromAnsi(folder);
  // SetUp does not reset this switch. It cannot reach other tests, because the framework builds a
  // new fixture object for each one.
  processes_.startSucceeds = false;
  // The return value counts the programs found and tried, not the successful starts. The first
  // failure does not keep the second program from being tried.
  EXPECT_EQ(StopRunningProduct(*session, seams_), 2);
  EXPECT_EQ(processes_.requests.size(), 2u);
  EXPECT_EQ(clock_.slept, std::vector<uint32_t>{kStopPauseMs});
}

// Mode 2 stops; every other mode detects. Either way the done flag ends up set.
TEST_F(EnvCheckTest, ModeChoosesTheJobAndTheFlagIsSetLast) {
  const struct {
    WaitMode mode;
    bool stops;
  } cases[] = {{WaitMode::Detect, false},
               {WaitMode::Stop, true},
               {static_cast<WaitMode>(0), false},
               {static_cast<WaitMode>(7), false},
               {static_cast<WaitMode>(-2), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SetUp();
    const std::string folder = InstallFolder(u"Ostravin");
    // Prepares both jobs at once: the registry value and the package serve detection, and sOldPath
    // serves stopping. The folder contains neither program, so a stop row only pauses.
    RecordInstallPath(folder);
    LoadPackage("KQRW", "1.0");
    session->sOldPath = FromAnsi(folder);
    // Set after SetUp, which clears the hook. It fires only in the row that stops, since detection
    // never pauses.
    clock_.onSleep = [this](uint32_t) { EXPECT_FALSE(bCheckDone.load()) << "set before the job ended"; };
    RunEnvironmentCheck(c.mode, *session, seams_, post_, bCheckDone);
    EXPECT_TRUE(bCheckDone.load());
    EXPECT_EQ(!clock_.slept.empty(), c.stops);
    // Shows which job ran. Detection finds no settings file, so package 1.0 is compared with an
    // empty version and gives INSTALL_OLDER, while stopping leaves INSTALL_NONE.
    EXPECT_EQ(session->iCode, c.stops ? INSTALL_NONE : INSTALL_OLDER);
    TearDown();
  }
}

// A registry that fails in an unexpected way must not leave the wait window open forever.
TEST_F(EnvCheckTest, FlagIsSetEvenWhenTheJobThrows) {
  struct Failing : IRegistry {
    OsResult CreateKey(RegRoot, const std::string&) override { return FailedWith(kErrorAccessDenied); }
    OsResult SetValue(RegRoot, const std::string&, const std::string&, uint32_t, const std::string&) override {
      return FailedWith(kErrorAccessDenied);
    }
    OsValue<RegValue> QueryValue(RegRoot, const std::string&, const std::string&) override {
      // Thrown from the query that detection depends on, so the job breaks off before it has a
      // result.
      throw std::runtime_error("registry gone");
    }
  } failing;
  const Seams seams{SystemFileSystem(), failing, folders_, processes_, links_, libraries_, clock_};
  // The exception must also stay inside the call: leaving a thread's function with one would end
  // the whole process.
  RunEnvironmentCheck(WaitMode::Detect, *session, seams, post_, bCheckDone);
  EXPECT_TRUE(bCheckDone.load());
  EXPECT_EQ(session->iCode, INSTALL_NONE);
}

}  // namespace
}  // namespace setup
