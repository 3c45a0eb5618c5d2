// The install run as its drivers see it: the steps it reports, in order, with their outcomes.
// The windows' part of the sequence is covered through the main window (tests/unit/ui).
#include "run/install_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../actions/action_fakes.h"
#include "platform/shell_folders_host.h"
#include "platform/volumes.h"

namespace setup {
namespace {

using testing::FakeClock;
using testing::FakeFileSystem;

std::unique_ptr<IPackageBytes> Package() {
  PackageHeader header{};
  std::memcpy(header.Magic, kPackageMagic, 4);
  header.UnpackedSize = 1u << 20;
  return std::make_unique<TMemoryPackageBytes>(&header, sizeof(header));
}

// A step in one line.
struct Describe {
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
  std::string operator()(const RunEnded& s) const { return "end " + std::to_string(ToExitCode(s.code)); }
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
  PackageResult posted = PKG_OK;
  IPackageBytes* handedBack = nullptr;

  void Message(const std::u16string&, RunMessage) override {}
  bool ConfirmEarlierInstall(const std::u16string&) override { return true; }
  PackageResult CheckEnvironment(InstallSession&, WaitMode, const Seams&) override { return PKG_OK; }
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
    steps.push_back(std::visit(Describe{}, step));
  }
  void End(SetupExitCode code) override { ends.push_back(code); }
};

class InstallRunSteps : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostAnsiCodePage(936);
    folders.folders[kCsidlProgramFiles] = "C:\\Apps";
    volumes.freeBytes = uint64_t{1} << 40;
  }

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
  const Seams seams{files, registry, folders, processes, links, libraries, clock};
  HostVolumes volumes;
  RecordingDriver driver;
};

// Every side effect of the parts the run drives reaches the driver, through the seams the run
// hands them, with its outcome; the run adds its end.
TEST_F(InstallRunSteps, EverySideEffectIsReportedInOrder) {
  RunServices services;
  services.loadPackage = [] { return Package(); };
  services.startWorker = [this](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                                const Seams& s) -> std::unique_ptr<TThread> {
    s.files.CreateDir(u"C:\\Apps\\Corbelwick");
    s.files.SaveToFile(session.InstallPath + u"a.txt", "abc", 3, std::nullopt);
    files.refuseSave = true;
    try {
      s.files.SaveToFile(session.InstallPath + u"b.txt", "de", 2, std::nullopt);
    } catch (const OsError&) {
    }
    files.refuseSave = false;
    session.CmdList->Add(u"WINEXEC|x");
    view.PostResult({PKG_DONE, std::move(package)});
    return nullptr;
  };
  services.installActions = [](ActionContext& context) {
    context.seams.registry.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick", "V", kRegSz, "1");
    context.view.CommandCarriedOut(u"WINEXEC|x", true);
    context.view.CommandCarriedOut(u"BAD|y", false);
    context.execList.Add(u"x");
    context.view.Finish();
  };
  services.doWinExec = [](ActionContext& context, const std::u16string&) {
    context.seams.processes.StartHidden("\"C:\\Apps\\Corbelwick\\x.exe\"", false);
  };
  auto run = MakeRun(u"/s", std::move(services));
  run->Start(driver);
  ASSERT_EQ(driver.posted, PKG_DONE);
  run->OnWorkerResult(driver.posted, driver.handedBack);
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
  int recorded = 0;
  RunServices services;
  services.loadPackage = [] { return Package(); };
  services.startWorker = [](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                            const Seams&) -> std::unique_ptr<TThread> {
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
  ASSERT_TRUE(registry.SetValue(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin", "A", kRegSz, "1").ok());
  auto run = MakeRun(u"/s", RunServices{});
  run->Start(driver);  // no package: the run ends at once, its seams stay usable
  IRegistry& seen = run->RunSeams().registry;
  EXPECT_TRUE(seen.OpenKey(RegRoot::CurrentUser, "Software\\Halvoret").ok());
  EXPECT_EQ(seen.OpenKey(RegRoot::CurrentUser, "Software\\Other").code, kErrorFileNotFound);
  const OsValue<RegKeyContents> listed = seen.ListKey(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin");
  ASSERT_TRUE(listed.ok());
  EXPECT_EQ(listed->values, std::vector<std::string>{"A"});
  driver.steps.clear();
  EXPECT_TRUE(seen.DeleteValue(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin", "A").ok());
  EXPECT_TRUE(seen.DeleteKey(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin").ok());
  EXPECT_EQ(driver.steps, (std::vector<std::string>{"other", "other"})) << "deletions are steps too";
  EXPECT_FALSE(registry.OpenKey(RegRoot::CurrentUser, "Software\\Halvoret\\Ostravin").ok());
}

// A run that ends before installing says why, then how it ended, once.
TEST_F(InstallRunSteps, EndsAreReportedAfterTheirMessage) {
  const struct {
    const char* why;
    const char16_t* param;
    bool package;
    std::vector<std::string> steps;
  } cases[] = {
      {"no package", u"/s", false, {"message 没有包含安装文件资源包，无法安装！", "end 1"}},
      {"unattended folder beyond 260 units", nullptr, true,
       {"message 您指定的安装路径无效，请更正！", "end 8"}},
  };
  for (const auto& c : cases) {
    driver = RecordingDriver();
    RunServices services;
    services.loadPackage = [&c]() -> std::unique_ptr<IPackageBytes> { return c.package ? Package() : nullptr; };
    auto run = MakeRun(c.param ? std::u16string(c.param) : u"/s /d=C:\\" + std::u16string(300, u'x'), services);
    run->Start(driver);
    EXPECT_EQ(driver.steps, c.steps) << c.why;
    EXPECT_TRUE(run->Ended()) << c.why;
    EXPECT_FALSE(run->WorkerStarted()) << c.why;
  }
}

}  // namespace
}  // namespace setup
