// The install run as its drivers see it: the steps it reports, in order, with their outcomes.
// The windows' part of the sequence is covered through the main window (tests/unit/ui).
#include "run/install_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../actions/action_fakes.h"
#include "platform/shell_folders_host.h"
#include "platform/log_file.h"
#include "platform/volumes.h"
#include "run/run_log.h"
#include "test_package.h"

namespace setup {
namespace {

using testing::FakeClock;
using testing::FakeFileSystem;

std::unique_ptr<IPackageBytes> Package() {
  PackageHeader header{};
  std::memcpy(header.Magic, kPackageMagic, 4);
  // 1 MiB (1048576 bytes). With the 5 MiB the run wants to spare (5242880) this gives the 6291456
  // bytes that TheLogTellsTheRun expects as needed.
  header.UnpackedSize = 1u << 20;
  return std::make_unique<TMemoryPackageBytes>(&header, sizeof(header));
}

// A step in one line.
struct Describe {
  // The error code is printed on success too, as "error 0", so a refused write differs from a good
  // one only in that number: 5 for access denied.
  std::string operator()(const FileWritten& s) const {
    return "file " + ToUtf8(s.path) + " " + std::to_string(s.size) + " error " + std::to_string(s.result.code);
  }
  std::string operator()(const FolderCreated& s) const { return "folder " + ToUtf8(s.path); }
  std::string operator()(const RegistryValueWritten& s) const { return "value " + s.subKey + "|" + s.name + "=" + s.data; }
  std::string operator()(const RegistryKeyCreated& s) const { return "key " + s.subKey; }
  std::string operator()(const ProgramStarted& s) const { return "start " + s.commandLineAnsi; }
  std::string operator()(const CommandCarriedOut& s) const {
    return "command " + ToUtf8(s.line) + (s.ok ? "" : " failed");
  }
  std::string operator()(const MessageShown& s) const { return "message " + ToUtf8(s.text); }
  // The process exit code, not the enumerator: Installed shows as "end 0" and WriteFailed as "end
  // 16".
  std::string operator()(const RunEnded& s) const { return "end " + std::to_string(ToExitCode(s.code)); }
  // What the run found and chose: the log's (TheLogTellsTheRun), left out here.
  std::string operator()(const RunStarted&) const { return {}; }
  // An empty line makes RecordingDriver::Step drop the step, so the expected lists below need not
  // carry what the log test covers.
  std::string operator()(const EarlierInstallFound&) const { return {}; }
  std::string operator()(const InstallFolderChosen&) const { return {}; }
  std::string operator()(const SpaceChecked&) const { return {}; }
  std::string operator()(const PackageVerdict&) const { return {}; }
  // Takes the step kinds without an overload above, since std::visit must be able to call the
  // visitor for each alternative. An exact overload wins over the template, so a step lands here
  // only if it has none of its own. Deletions do, and an unexpected step shows up as an extra
  // "other" in the compared list.
  template <typename T>
  std::string operator()(const T&) const {
    return "other";
  }
};

// The unattended answers, with every step described in one line.
class RecordingDriver : public IRunDriver {
 public:
  std::vector<std::string> steps;
  std::vector<SetupExitCode> ends;
  // What the worker posted last, kept until the test passes it to OnWorkerResult itself.
  PackageResult posted = PKG_OK;
  // A bare pointer that this driver does not delete. The test hands it to OnWorkerResult, after
  // which the session's ResStream holds the same package.
  IPackageBytes* handedBack = nullptr;

  // Ignored, because the text also arrives as a MessageShown step; the "message" lines in the
  // expected lists come from there.
  void Message(const std::u16string&, RunMessage) override {}
  bool ConfirmEarlierInstall(const std::u16string&) override { return true; }
  PackageResult CheckEnvironment(InstallSession&, WaitMode, const Seams&) override { return PKG_OK; }
  // Accepts the offered folder unchanged, so the folder in the expected paths is the run's own
  // choice.
  std::optional<OptionsAnswer> OfferOptions(const OptionsOffer& offer) override {
    return OptionsAnswer{offer.folder, true};
  }
  void ShowFolder(const std::u16string&) override {}
  void FocusFolder() override {}
  void ShowProgressPage() override {}
  void ShowStatus(const std::u16string&) override {}
  void ShowProgress(int32_t) override {}
  void AdvanceProgress(int) override {}
  void ProcessMessages() override {}
  void OfferPartner() override {}
  std::optional<bool> OfferFinish() override { return true; }
  bool PostWorkerResult(PackageResult code, IPackageBytes* stream) override {
    posted = code;
    handedBack = stream;
    return true;
  }
  void Step(const RunStep& step) override {
    // Steps described by an empty string are left out; the rest keep the order in which the run
    // reported them.
    if (std::string line = std::visit(Describe{}, step); !line.empty()) steps.push_back(std::move(line));
  }
  // A list rather than a single value, so that a run ending twice would fail the comparison.
  void End(SetupExitCode code) override { ends.push_back(code); }
};

// Holds the fake system the runs work on. The runs themselves are locals of the test bodies and so
// are destroyed before these members, to which they were given references through the seams.
class InstallRunSteps : public ::testing::Test {
 protected:
  // The ANSI code page is set outside the fixture's members and RunLogTest and others may change
  // it, so it is set anew before each test.
  void SetUp() override {
    SetHostAnsiCodePage(936);
    // The parent of the default folder: a run started with plain "/s" installs into
    // C:\Apps\Corbelwick\, as the expected paths show.
    folders.folders[kCsidlProgramFiles] = "C:\\Apps";
    // 1 TiB, so the space check passes unless a test lowers it.
    volumes.freeBytes = uint64_t{1} << 40;
  }

  // The command line has to be in the session before the session moves into the run, which owns it
  // from then on. The services come by value, so a caller may move them in or, as the table tests
  // do, pass a copy.
  std::unique_ptr<TInstallRun> MakeRun(const std::u16string& param, RunServices services) {
    auto session = std::make_unique<InstallSession>();
    session->sParam = param;
    return std::make_unique<TInstallRun>(std::move(session), seams, volumes, std::move(services));
  }

  FakeFileSystem files;
  HostRegistry registry;
  HostShellFolders folders;
  HostProcesses processes;
  HostShellLinks links;
  HostLibraries libraries;
  FakeClock clock;
  // Bound to the fakes above rather than to copies: setting files.refuseSave in the middle of a
  // run changes the outcome of its next save.
  const Seams seams{files, registry, folders, processes, links, libraries, clock};
  HostVolumes volumes;
  RecordingDriver driver;
};

// Every side effect of the parts the run drives reaches the driver, through the seams the run
// hands them, with its outcome; the run adds its end.
TEST_F(InstallRunSteps, EverySideEffectIsReportedInOrder) {
  RunServices services;
  services.loadPackage = [] { return Package(); };
  // Does the worker's part on the calling thread and posts its result before returning, so there
  // is no thread to hand back and no waiting in the test.
  services.startWorker = [this](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                                const Seams& s) -> std::unique_ptr<TThread> {
    // Goes through s, the seams the run passes in, since those report to the driver. A call on the
    // fixture's own files would change the fake without producing a step.
    s.files.CreateDir(u"C:\\Apps\\Corbelwick");
    s.files.SaveToFile(session.InstallPath + u"a.txt", "abc", 3, std::nullopt);
    // Set on the inner fake: the save of b.txt then fails with error 5 and throws. Its step is
    // expected all the same, so a failure is reported before the exception reaches the caller.
    files.refuseSave = true;
    try {
      s.files.SaveToFile(session.InstallPath + u"b.txt", "de", 2, std::nullopt);
    } catch (const OsError&) {
    }
    files.refuseSave = false;
    session.CmdList->Add(u"WINEXEC|x");
    // Gives the package away along with the result; it comes out at the driver as posted and
    // handedBack.
    view.PostResult({PKG_DONE, std::move(package)});
    return nullptr;
  };
  // Uses the two ways a step can arise: the registry write is noticed by the run's seams, while
  // the commands are reported by the view, once with success and once without. The command texts
  // are fixed here and not read from CmdList.
  services.installActions = [](ActionContext& context) {
    context.seams.registry.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick", "V", kRegSz, "1");
    context.view.CommandCarriedOut(u"WINEXEC|x", true);
    context.view.CommandCarriedOut(u"BAD|y", false);
    context.execList.Add(u"x");
    context.view.Finish();
  };
  // Ignores the text it is given and starts a fixed command line, so the "start" line proves that
  // the process seam reports too.
  services.doWinExec = [](ActionContext& context, const std::u16string&) {
    context.seams.processes.StartHidden("\"C:\\Apps\\Corbelwick\\x.exe\"", false);
  };
  auto run = MakeRun(u"/s", std::move(services));
  run->Start(driver);
  // Stops the test if nothing was posted, before a null handedBack is passed on.
  ASSERT_EQ(driver.posted, PKG_DONE);
  run->OnWorkerResult(driver.posted, driver.handedBack);
  // The whole list is compared, so a missing, doubled or misplaced step fails. The folder and file
  // lines come from the worker, the others from after it, and the end is last.
  EXPECT_EQ(driver.steps, (std::vector<std::string>{
                              "folder C:\\Apps\\Corbelwick",
                              "file C:\\Apps\\Corbelwick\\a.txt 3 error 0",
                              "file C:\\Apps\\Corbelwick\\b.txt 2 error 5",
                              "value SOFTWARE\\Corbelwick|V=1",
                              "command WINEXEC|x",
                              "command BAD|y failed",
                              "start \"C:\\Apps\\Corbelwick\\x.exe\"",
                              "end 0",
                          }));
  EXPECT_EQ(driver.ends, std::vector<SetupExitCode>{SetupExitCode::Installed});
  EXPECT_EQ(run->Session().ResStream.get(), driver.handedBack) << "the package came back with the result";
}

// A failed write ends the run with its message, naming the file and the error, and nothing is
// recorded after it: the worker has already undone its files.
TEST_F(InstallRunSteps, AFailedWriteEndsTheRunWithItsFileAndRecordsNothing) {
  // Shared by the three services that would record the installation; zero at the end means that
  // none of them was called.
  int recorded = 0;
  RunServices services;
  services.loadPackage = [] { return Package(); };
  services.startWorker = [](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                            const Seams&) -> std::unique_ptr<TThread> {
    // The source of the path and the number in the expected message. No save is attempted here,
    // which is why no "file" line comes before it.
    session.WriteFailure = FileFailure{session.InstallPath + u"a.dll", OsResult{kErrorAccessDenied}};
    view.PostResult({PKG_WRITE_FAILED, std::move(package)});
    return nullptr;
  };
  services.installActions = [&recorded](ActionContext&) { ++recorded; };
  services.saveUninstallData = [&recorded](const InstallSession&, const Seams&) { ++recorded; };
  services.writeUninstallInfo = [&recorded](const InstallSession&, const Seams&) { ++recorded; };
  auto run = MakeRun(u"/s", std::move(services));
  run->Start(driver);
  run->OnWorkerResult(driver.posted, driver.handedBack);
  EXPECT_EQ(driver.steps, (std::vector<std::string>{
                              "message 无法写入文件，安装未完成，原有文件已恢复：\nC:\\Apps\\Corbelwick\\a.dll\n错误代码: 5",
                              "end 16",
                          }));
  EXPECT_EQ(recorded, 0);
  EXPECT_EQ(run->ExitCode(), SetupExitCode::WriteFailed);
}

// The reading side of the seams is the inner one's: the install record looks at keys through the
// run's seams, and a key it cannot look at would count as one that was there before.
TEST_F(InstallRunSteps, TheRunsSeamsAnswerAsTheInnerOnes) {
  // Written straight into the inner registry, before the run exists, so what the run's seams find
  // later can have come only from there. It also makes the parent key Software\Halvoret openable.
  ASSERT_TRUE(registry.SetValue(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin", "A", kRegSz, "1").ok());
  auto run = MakeRun(u"/s", RunServices{});
  run->Start(driver);  // no package: the run ends at once, its seams stay usable
  // Belongs to the run, so run has to stay alive while it is used.
  IRegistry& seen = run->RunSeams().registry;
  EXPECT_TRUE(seen.OpenKey(RegRoot::CurrentUser, "Software\\Halvoret").ok());
  // The error code must come through unchanged: the caller tells a missing key from one it could
  // not look at by it.
  EXPECT_EQ(seen.OpenKey(RegRoot::CurrentUser, "Software\\Other").code, kErrorFileNotFound);
  const OsValue<RegKeyContents> listed = seen.ListKey(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin");
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->values, std::vector<std::string>{"A"});
  // Drops the message and the end of the run that had no package, so that the deletions stand
  // alone.
  driver.steps.clear();
  EXPECT_TRUE(seen.DeleteValue(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin", "A").ok());
  EXPECT_TRUE(seen.DeleteKey(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin").ok());
  // Both fall to the catch-all of Describe, which has no overload for deletions.
  EXPECT_EQ(driver.steps, (std::vector<std::string>{"other", "other"})) << "deletions are steps too";
  // Asked of the inner registry, to show that the deletion went through and was not merely
  // reported.
  EXPECT_FALSE(registry.OpenKey(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin").ok());
}

// A run that ends before installing says why, then how it ended, once.
TEST_F(InstallRunSteps, EndsAreReportedAfterTheirMessage) {
  const struct {
    const char* why;
    // Null selects the overlong folder built in the loop: "C:\" and 300 letters, 303 units in all.
    const char16_t* param;
    bool package;
    std::vector<std::string> steps;
  } cases[] = {
      {"no package", u"/s", false, {"message 没有包含安装文件资源包，无法安装！", "end 1"}},
      {"unattended folder beyond 260 units", nullptr, true,
       {"message 您指定的安装路径无效，请更正！", "end 8"}},
  };
  for (const auto& c : cases) {
    // A fresh driver for each case, or the steps of the one before would still be in the list.
    driver = RecordingDriver();
    RunServices services;
    services.loadPackage = [&c]() -> std::unique_ptr<IPackageBytes> { return c.package ? Package() : nullptr; };
    // The plus binds tighter than the conditional, so the 300 letters are added only where param
    // is null.
    auto run = MakeRun(c.param ? std::u16string(c.param) : u"/s /d=C:\\" + std::u16string(300, u'x'), services);
    run->Start(driver);
    EXPECT_EQ(driver.steps, c.steps) << c.why;
    EXPECT_TRUE(run->Ended()) << c.why;
    EXPECT_FALSE(run->WorkerStarted()) << c.why;
  }
}

// The log's lines as a run writes them: everything a deployment tool's user needs to tell what
// happened, from the command line to the exit code, with the outcome of each step.
class CollectedLog : public ILogFile {
 public:
  // Writes into the caller's string, which must outlive the log. failAfter is the number of
  // appends that succeed: with 2 the third one fails. The default of -1 counts down away from zero
  // and so does not fail in these tests.
  explicit CollectedLog(std::string& bytes, int failAfter = -1) : bytes_(bytes), failAfter_(failAfter) {}
  OsResult Append(std::string_view bytes) override {
    // Tested before the countdown, so once the count is zero it stays there and each later append
    // fails as well.
    if (failAfter_ == 0) return FailedWith(kErrorDiskFull);
    --failAfter_;
    bytes_ += bytes;
    return kOsSuccess;
  }

 private:
  std::string& bytes_;
  int failAfter_;
};

// Splits the log at CR LF and cuts the time stamp, 19 characters and two blanks, off each line.
// Each line must be at least those 21 bytes long, or the length passed to substr would wrap. Text
// after the last line end is dropped, and a lone line feed does not split a line.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 3;  // after the byte-order mark
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start + 21, end - start - 21));  // without "2011-05-20 14:03:09  "
  return lines;
}

TEST_F(InstallRunSteps, TheLogTellsTheRun) {
  std::string bytes;
  TLogWriter log(std::make_unique<CollectedLog>(bytes), clock);
  RunServices services;
  services.loadPackage = [] { return Package(); };
  services.startWorker = [this](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                                const Seams& s) -> std::unique_ptr<TThread> {
    // A name outside ASCII, to show that the log is written as UTF-8.
    s.files.SaveToFile(session.InstallPath + u"说明.txt", "abc", 3, std::nullopt);
    files.refuseSave = true;
    try {
      s.files.SaveToFile(session.InstallPath + u"b.txt", "de", 2, std::nullopt);
    } catch (const OsError&) {
    }
    view.PostResult({PKG_DECODE_FAILED, std::move(package)});
    return nullptr;
  };
  // More than the 6291456 bytes needed, so the run gets past the check, and an odd enough number
  // to be recognised in the log.
  volumes.freeBytes = 123456789;
  // The quotes enclose the whole switch, not just the folder, and the blank in the folder must
  // survive them.
  auto run = MakeRun(u"\"/d=C:\\Some Where\" /s /log=x.log", std::move(services));
  // Added before Start, because the command line, the log's first line, is reported there.
  run->AddListener(LogListener(log));
  run->Start(driver);
  run->OnWorkerResult(driver.posted, driver.handedBack);
  ASSERT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(bytes.substr(3, 21), "2011-05-20 14:03:09  ");
  EXPECT_EQ(Lines(bytes), (std::vector<std::string>{
      "command line: \"\"/d=C:\\Some Where\" /s /log=x.log\"; unattended: yes; /d= \"C:\\Some Where\"",
      "earlier installation: none (package version )",
      "free space for \"C:\\Some Where\\\": 123456789 bytes; needed: 6291456 bytes",
      "install folder: \"C:\\Some Where\\Corbelwick\\\" (from /d=)",
      "file written: \"C:\\Some Where\\Corbelwick\\说明.txt\" (3 bytes)",
      "file not written: \"C:\\Some Where\\Corbelwick\\b.txt\", error 5",
      "package: PKG_DECODE_FAILED (12)",
      "message: \"解压文件出现错误！\"",
      "run ended: ExtractionFailed (3)",
  }));
}

// Calls DescribeStep directly, without a run. The REG_DWORD data is given with its length of 4, as
// a plain literal would end at the first zero byte; 07 00 00 00 read from the low byte up is 7.
// The line break in the message is still there at this stage: it is the log writer that turns it
// into a blank.
TEST(RunLogTest, StepsOfTheRegistryProgramsAndUpgrades) {
  const struct {
    RunStep step;
    const char* line;
  } cases[] = {
      {EarlierInstallFound{INSTALL_OLDER, u"D:\\Old\\", u"1.2", u"1.3"},
       "earlier installation: version \"1.2\" in \"D:\\Old\\\", older than the package (package version 1.3)"},
      {InstallFolderChosen{u"D:\\Old\\", FolderSource::EarlierInstall, u"E:\\Else"},
       "install folder: \"D:\\Old\\\" (the earlier installation's: an upgrade cannot move the product; /d= "
       "\"E:\\Else\" is not used)"},
      {RegistryValueWritten{RegRoot::LocalMachine, "SOFTWARE\\Halvoret", "Ver", kRegDword, std::string("\x07\0\0\0", 4), {}},
       "registry value: HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvoret \"Ver\" = REG_DWORD 7"},
      {RegistryValueWritten{RegRoot::CurrentUser, "Software\\H", "", kRegSz, "a b", FailedWith(kErrorAccessDenied)},
       "registry value not written: HKEY_CURRENT_USER\\Software\\H \"\" = REG_SZ \"a b\", error 5"},
      {ProgramStarted{"\"C:\\P\\x.exe\" -hide", u"", false, FailedWith(kErrorFileNotFound)},
       "program not started: \"\"C:\\P\\x.exe\" -hide\", error 2"},
      {FileMoved{u"C:\\P\\a.dll", u"C:\\P\\a.dll.old", {}}, "file moved: \"C:\\P\\a.dll\" -> \"C:\\P\\a.dll.old\""},
      {MessageShown{u"两行\n文字"}, "message: \"两行\n文字\""},
      {RunEnded{SetupExitCode::NewerVersionInstalled}, "run ended: NewerVersionInstalled (4)"},
  };
  // These tests do not use the fixture, so its SetUp does not set the code page for them.
  SetHostAnsiCodePage(936);
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(DescribeStep(c.step)), c.line);
}

// A log that cannot be written any more stops logging, and only that; line breaks stay in one line.
TEST(RunLogTest, AFailedWriteEndsTheLogOnly) {
  std::string bytes;
  FakeClock clock;
  // Two appends succeed. The first line gets through on them, and "three" meets the failure.
  TLogWriter log(std::make_unique<CollectedLog>(bytes, 2), clock);
  log.Line(u"one\ntwo");
  EXPECT_FALSE(log.Failed());
  log.Line(u"three");
  EXPECT_TRUE(log.Failed());
  log.Line(u"four");
  EXPECT_EQ(Lines(bytes), std::vector<std::string>{"one two"});
}

// The space and folder checks refuse before the worker starts: nothing is written. The package is
// a real one, whose file table the run reads at the start.
TEST_F(InstallRunSteps, SpaceAndFoldersAreRefusedBeforeTheWorker) {
  std::vector<testpkg::TestFile> product;
  for (int i = 0; i < 4000; ++i) product.push_back({"$InstallDir\\f" + std::to_string(i), std::string(100, 'x')});
  product.push_back({"$InstallDir\\Data\\" + std::string(40, 'n') + ".txt", "long name"});
  const std::string package = testpkg::BuildPackage(testpkg::BuildArchive(product, ""), 4001);
  // 4000 files of 100 bytes take 4000 clusters of 4 KiB (16,384,000 bytes), the long one another.
  constexpr uint64_t kClusters = 4001ull * 4096;

  const struct {
    const char* why;
    std::u16string folder;
    uint64_t free;
    // Installed means here that the checks let the run through to the worker; such a run is not
    // taken to its end.
    SetupExitCode end;
  } cases[] = {
      {"the unpacked size (400 KB) fits 12 MiB, its clusters do not", u"D:\\Apps", 12u << 20,
       SetupExitCode::NotEnoughSpace},
      {"one byte short of the clusters and 5 MiB", u"D:\\Apps", kClusters + kSpareBytes - 1,
       SetupExitCode::NotEnoughSpace},
      {"exactly the clusters and 5 MiB", u"D:\\Apps", kClusters + kSpareBytes, SetupExitCode::Installed},
      {"\\\\?\\ path", u"\\\\?\\C:\\x", 1ull << 40, SetupExitCode::InvalidFolder},
      {"\\\\.\\ path", u"\\\\.\\C:\\x", 1ull << 40, SetupExitCode::InvalidFolder},
      {"device name", u"C:\\CON", 1ull << 40, SetupExitCode::InvalidFolder},
      {"relative folder", u"relative\\dir", 1ull << 40, SetupExitCode::InvalidFolder},
      // "D:\<n>\Corbelwick\" + "Data\<40>.txt" + NUL: 3 + n + 12 + 49 + 1 units.
      {"longest file path at 259 units", u"D:\\" + std::u16string(260 - 65, u'p'), 1ull << 40, SetupExitCode::Installed},
      {"longest file path at 260 units", u"D:\\" + std::u16string(260 - 64, u'p'), 1ull << 40,
       SetupExitCode::InvalidFolder},
  };
  for (const auto& c : cases) {
    driver = RecordingDriver();
    volumes.freeBytes = c.free;
    RunServices services;
    // Each run gets its own reader over the one package built above, which outlives them all.
    services.loadPackage = [&package]() -> std::unique_ptr<IPackageBytes> {
      return std::make_unique<TMemoryPackageBytes>(package.data(), package.size());
    };
    bool started = false;
    // Notes the call and posts no result, so a run that passes the checks stays open.
    services.startWorker = [&started](InstallSession&, std::unique_ptr<IPackageBytes>, IDecodeView&,
                                      const Seams&) -> std::unique_ptr<TThread> {
      started = true;
      return nullptr;
    };
    auto run = MakeRun(u"/s /d=\"" + c.folder + u"\"", services);
    run->Start(driver);
    if (c.end == SetupExitCode::Installed) {
      EXPECT_TRUE(started) << c.why;
      EXPECT_FALSE(run->Ended()) << c.why;
    } else {
      EXPECT_FALSE(started) << c.why;
      // Exactly one end, with the code of the check that refused.
      EXPECT_EQ(driver.ends, std::vector<SetupExitCode>{c.end}) << c.why;
    }
  }
}

}  // namespace
}  // namespace setup
