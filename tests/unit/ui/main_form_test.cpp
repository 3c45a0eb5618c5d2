// The install run driven by the main window (and, for "/s", by the unattended driver), headless:
// fakes for the package, the wait window, the worker, the message box and the install actions;
// the form library's host backend for the windows. Every case makes its own install run and
// starts the application object afresh, so the cases also run one after the other in one process.
#include "ui/main_form.h"

#include <gtest/gtest.h>


#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "actions/registration.h"
#include "base/thread.h"
#include "forms/application.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/libraries_host.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_folders_host.h"
#include "platform/shell_links_host.h"
#include "platform/volumes.h"
#include "run/install_rules.h"
#include "run/install_run.h"
#include "session/install_session.h"
#include "ui/install_flow.h"
#include "ui/msg_box.h"
#include "ui/unattended_run.h"

namespace setup {
namespace {

// Texts are compared as UTF-8 so that they can be set against the plain literals below and printed
// when a check fails.
std::string Utf8(const std::u16string& s) { return ToUtf8(s); }

// A package whose header says 100 MiB unpacked; the rest does not matter to the window.
std::unique_ptr<IPackageBytes> FakePackage() {
  // The braces zero the header first, so fields not set here hold zero. 100 << 20 is 104857600
  // bytes, which the window shows as "100MB". No packed data follows the header, because the fake
  // worker decodes nothing.
  PackageHeader header{};
  std::memcpy(header.Magic, kPackageMagic, 4);
  std::memcpy(header.Version, "1.0", 3);
  header.UnpackedSize = 100u << 20;
  return std::make_unique<TMemoryPackageBytes>(&header, sizeof(header));
}

// Records pauses.
class PauseClock : public IClock {
 public:
  // The time is fixed, and Sleep returns at once and only adds up: a pause of one second costs the
  // test nothing and can still be checked as 1000.
  LocalTime Now() override { return {2011, 5, 20, 14, 3, 9}; }
  void Sleep(uint32_t ms) override { sleptMs += ms; }
  uint32_t sleptMs = 0;
};

// One call of the message box fake, with the state of the windows taken at the moment of the call,
// since a window may be hidden or gone by the time a test looks.
struct Box {
  std::string text;
  MsgBoxKind kind;
  bool underTopmost = false;  // a window that stays on top was visible while the box showed
  std::optional<uint32_t> closeAfter;  // the box closes by itself after these seconds
};

// Fixture that plays everything around the window. A test first sets the switches (hasPackage,
// earlierCode, answer, freeBytes), then calls Create: start-up runs inside the constructor, so a
// switch for the package, the detection or the question comes too late afterwards. What the run
// did is then read from the recorded lists, and the test itself acts as the worker through
// `worker` and `lent`.
class MainFormFlow : public ::testing::Test {
 protected:
  // The application object outlives a single test, so an earlier Terminate has to be cleared here.
  // Tests that loop over several runs repeat this step themselves. 10 << 30 bytes is shown as
  // "10.00GB".
  void SetUp() override {
    Application().ResetRun();
    folders.folders[kCsidlProgramFiles] = "C:\\Program Files";
    volumes.freeBytes = uint64_t{10} << 30;
  }

  // The run's services and the windows' services, as fakes.
  struct AllServices : RunServices {
    std::function<void(TForm& owner, InstallSession& session, WaitMode mode, const Seams& seams,
                       const PostResultFn& postResult)>
        runWaitWindow;
    std::function<MsgBoxAnswer(const std::u16string&, const std::u16string&, MsgBoxKind, std::optional<uint32_t>)>
        msgBox;
    std::u16string agreementUrl;
    // A test changes either half of the services on one object; Create then passes the object to
    // the run and this part to the window.
    TWindowServices Windows() const { return {runWaitWindow, msgBox, agreementUrl}; }
  };

  // The lambdas hold the fixture pointer and read its switches when they are called, so a switch
  // set after Services() but before the call still counts. The result must not be used beyond the
  // fixture's life.
  AllServices Services() {
    AllServices s;
    s.loadPackage = [this]() -> std::unique_ptr<IPackageBytes> {
      if (!hasPackage) return nullptr;
      return FakePackage();
    };
    s.runWaitWindow = [this](TForm&, InstallSession& session, WaitMode mode, const Seams&, const PostResultFn&) {
      waitModes.push_back(static_cast<int>(mode));
      // Only the detecting call yields a state and an old folder. It is recorded as 1; the later
      // call that asks the running product to stop is recorded as 2 and leaves the session alone.
      if (mode == WaitMode::Detect) {
        session.iCode = earlierCode;
        if (earlierCode != INSTALL_NONE) session.sOldPath = u"D:\\Old\\Corbelwick\\";
      }
    };
    s.startWorker = [this](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                           const Seams&) -> std::unique_ptr<TThread> {
      // The folder is recorded before the throw, so a start that fails is still listed. The
      // package is kept only when the start succeeds; otherwise it is destroyed with the
      // parameter. Returning null means that no thread exists and that the test must deliver the
      // result.
      workerStarts.push_back(session.InstallPath);
      if (workerThrows) throw std::bad_alloc();
      lent = std::move(package);
      worker = &view;
      return nullptr;
    };
    s.msgBox = [this](const std::u16string& text, const std::u16string& caption, MsgBoxKind kind,
                      std::optional<uint32_t> closeAfter) {
      EXPECT_EQ(Utf8(caption), "Ostravin安装程序");
      bool underTopmost = false;
      // Looks through the open windows while the box is up; asking after Create returned would
      // miss a window that had been closed in the meantime.
      for (TForm* f : Application().Forms()) underTopmost |= f->StayOnTop && f->Visible();
      boxes.push_back({Utf8(text), kind, underTopmost, closeAfter});
      return answer;
    };
    // Stands in for the real actions with the least a finish needs: one program to start and the
    // finish page. Unattended, nobody presses the finish button, so the fake calls Finish itself.
    s.installActions = [this](ActionContext& context) {
      calls.push_back("InstallActions");
      context.execList.Add(u"$InstallDir\\QnSvcMgr.exe|-hide");
      context.view.ShowFinishPage();
      if (context.view.IsSilent()) context.view.Finish();
    };
    s.saveUninstallData = [this](const InstallSession&, const Seams&) { calls.push_back("SaveUninstallData"); };
    s.writeUninstallInfo = [this](const InstallSession&, const Seams&) { calls.push_back("WriteUninstallInfo"); };
    // Records the list entry as it arrives, with $InstallDir still in place and the arguments
    // behind the bar.
    s.doWinExec = [this](ActionContext&, const std::u16string& arguments) {
      calls.push_back("DoWinExec " + Utf8(arguments));
    };
    s.agreementUrl = u"https://example.invalid/shouquan.html";
    return s;
  }

  static std::unique_ptr<InstallSession> Session(const std::u16string& param) {
    auto session = std::make_unique<InstallSession>();
    session->sParam = param;
    return session;
  }

  // A run of `param` with `services`, and the main window that drives it (the run outlives it).
  std::unique_ptr<TMainForm> Create(const std::u16string& param, const AllServices& services) {
    // Assigning a new run destroys the previous one, so a window made for that one must be gone
    // before. The looping tests keep their window inside the loop body for this reason.
    run = std::make_unique<TInstallRun>(Session(param), seams, volumes, services);
    return std::make_unique<TMainForm>(*run, shell, services.Windows());
  }
  std::unique_ptr<TMainForm> Create(const std::u16string& param) { return Create(param, Services()); }
  // The same, driven unattended.
  std::unique_ptr<TUnattendedRun> CreateUnattended(const std::u16string& param, const AllServices& services) {
    // The same rule holds here: the unattended driver refers to the run, which the fixture owns.
    run = std::make_unique<TInstallRun>(Session(param), seams, volumes, services);
    return std::make_unique<TUnattendedRun>(*run, services.Windows());
  }
  std::unique_ptr<TUnattendedRun> CreateUnattended(const std::u16string& param) {
    return CreateUnattended(param, Services());
  }

  HostMainFormShell shell;
  HostVolumes volumes;
  HostRegistry registry;
  HostShellFolders folders;
  HostProcesses processes;
  HostShellLinks links;
  HostLibraries libraries;
  PauseClock clock;
  // Real files (the finish looks for the partner program on disk); everything else recorded.
  const Seams seams{SystemFileSystem(), registry, folders, processes, links, libraries, clock};
  bool hasPackage = true;
  bool workerThrows = false;  // no thread (or no memory for one) can be started
  InstallState earlierCode = INSTALL_NONE;
  MsgBoxAnswer answer = MsgBoxAnswer::Yes;
  std::vector<int> waitModes;
  std::vector<std::u16string> workerStarts;
  // Null until a worker start has succeeded. Afterwards it points to the view handed to the latest
  // start, so it may be used only while that run and its window live.
  IDecodeView* worker = nullptr;
  std::unique_ptr<IPackageBytes> lent;  // the package the worker was lent
  std::vector<Box> boxes;
  std::vector<std::string> calls;
  // Declared last and therefore destroyed first, while the fakes, the seams and the lists its
  // services write to still exist.
  std::unique_ptr<TInstallRun> run;
};

TEST_F(MainFormFlow, InteractiveStartShowsOptionsWithDefaultFolder) {
  auto form = Create(u"");
  EXPECT_FALSE(Application().Terminated());
  EXPECT_FALSE(form->bSilent);
  EXPECT_EQ(Utf8(form->Caption), "Ostravin安装程序");
  EXPECT_EQ(Utf8(form->Session().InstallPath), "C:\\Program Files\\Corbelwick\\");
  EXPECT_EQ(Utf8(form->Edit1.Text()), "C:\\Program Files\\Corbelwick\\");
  EXPECT_EQ(Utf8(form->L_Need.Caption()), "100MB");
  EXPECT_EQ(Utf8(form->L_Free.Caption()), "10.00GB");
  // One wait window, the detecting one: with no earlier installation there is no running product
  // to stop.
  EXPECT_EQ(waitModes, std::vector<int>{1});
  EXPECT_TRUE(form->PanelA.Visible());
  EXPECT_FALSE(form->PanelB.Visible());
  EXPECT_FALSE(form->PanelC.Visible());
  EXPECT_TRUE(workerStarts.empty());
  const InstallSession& session = form->Session();
  // The lists must exist as soon as start-up is over, because a worker fills them without creating
  // them.
  ASSERT_TRUE(session.FileList && session.RegPathList && session.UninstallCmdList && session.CmdList);
}

TEST_F(MainFormFlow, WindowOutlineCutsThreePixelsPerCorner) {
  auto form = Create(u"");
  ASSERT_TRUE(form->WindowRegion().has_value());
  const TRegion& region = *form->WindowRegion();
  // Client pixels run from 0 to 549 and from 0 to 399. At the top left (0,0), (1,0) and (0,1) are
  // cut, while (2,0) and (1,1) below stay; the other corners mirror this.
  const std::pair<int, int> outside[] = {{0, 0},     {1, 0},     {0, 1},     {548, 0},
                                         {549, 0},   {549, 1},   {0, 399},   {1, 399},
                                         {0, 398},   {548, 399}, {549, 399}, {549, 398}};
  for (auto [x, y] : outside) EXPECT_FALSE(region.Contains(x, y)) << x << "," << y;
  const std::pair<int, int> inside[] = {{2, 0}, {1, 1}, {547, 0}, {548, 1}, {275, 200}, {2, 399}, {1, 398}, {548, 398}};
  for (auto [x, y] : inside) EXPECT_TRUE(region.Contains(x, y)) << x << "," << y;
  EXPECT_EQ(form->ClientWidth(), 550);
  EXPECT_EQ(form->ClientHeight(), 400);
}

TEST_F(MainFormFlow, MissingPackageEndsAfterItsMessage) {
  // The package is loaded before any wait window opens, which is why waitModes stays empty below.
  hasPackage = false;
  auto form = CreateUnattended(u"/s");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "没有包含安装文件资源包，无法安装！");
  EXPECT_EQ(boxes[0].kind, MB_ID2);
  EXPECT_EQ(boxes[0].closeAfter, std::optional<uint32_t>(30)) << "nobody need close it";
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(waitModes.empty());
}

TEST_F(MainFormFlow, NewerInstalledVersionRefusedAlsoUnattended) {
  // The fake box answers Yes, yet the run ends: this message is a refusal and its answer is not
  // asked for.
  earlierCode = INSTALL_NEWER;
  auto form = CreateUnattended(u"/S");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "您要安装的版本比原来版本低，安装终止！");
  EXPECT_EQ(boxes[0].kind, MB_ID1);
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(waitModes, std::vector<int>{1}) << "the running product is not asked to stop";
  EXPECT_TRUE(workerStarts.empty());
}

TEST_F(MainFormFlow, SameVersionAnsweredNoEnds) {
  earlierCode = INSTALL_SAME;
  // The answer must be set before Create, since the question is asked during construction. No ends
  // the run before the second wait window, so only mode 1 is recorded.
  answer = MsgBoxAnswer::No;
  auto form = Create(u"");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "您的电脑上已经安装了相同的版本，是否重新覆盖安装？");
  EXPECT_EQ(boxes[0].kind, MB_ID5);
  EXPECT_FALSE(boxes[0].closeAfter) << "an interactive question waits for its answer";
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(waitModes, std::vector<int>{1});
}

TEST_F(MainFormFlow, OlderVersionAnsweredYesStartsIntoOldFolderWithoutChecks) {
  earlierCode = INSTALL_OLDER;
  volumes.freeBytes = 0;  // the space check would fail: it must not run
  // Detection, the question and the request to stop the running product all happen inside Create.
  // The start itself waits for a timer, which leaves room to clear the agreement box before it
  // fires.
  auto form = Create(u"");
  form->CheckBox1.SetChecked(false);  // nor the agreement check
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_EQ(waitModes, (std::vector<int>{1, 2}));
  EXPECT_TRUE(form->PanelA.Visible()) << "the options page shows until the timer";
  Application().AdvanceTime(50);
  EXPECT_TRUE(form->PanelB.Visible());
  EXPECT_FALSE(form->PanelA.Visible());
  ASSERT_EQ(workerStarts.size(), 1u);
  // The folder is the sOldPath that the detection fake reported, not the default one under Program
  // Files.
  EXPECT_EQ(Utf8(workerStarts[0]), "D:\\Old\\Corbelwick\\");
  EXPECT_EQ(boxes.size(), 1u) << "no check message";
}

TEST_F(MainFormFlow, UnattendedUpgradeStartsExactlyOneWorker) {
  earlierCode = INSTALL_OLDER;
  auto form = CreateUnattended(u"/s /d=\"E:\\Elsewhere\"");
  EXPECT_TRUE(boxes.empty()) << "no question when unattended";
  EXPECT_TRUE(workerStarts.empty()) << "the install button does not run as well";
  Application().AdvanceTime(50);
  // Goes well past the timer, so that a timer left running, or a second way to start, would show
  // up as a second entry.
  Application().AdvanceTime(3000);
  ASSERT_EQ(workerStarts.size(), 1u);
  EXPECT_EQ(Utf8(workerStarts[0]), "D:\\Old\\Corbelwick\\");
}

TEST_F(MainFormFlow, UnattendedFreshInstallFinishesAndEnds) {
  auto form = CreateUnattended(u"/s /d=\"C:\\Some Folder\"");
  // No timer is involved in a fresh unattended install: the worker has been started by the time
  // the constructor returns. The product folder has been appended to the folder given with /d.
  ASSERT_EQ(workerStarts.size(), 1u);
  EXPECT_EQ(Utf8(workerStarts[0]), "C:\\Some Folder\\Corbelwick\\");
  EXPECT_FALSE(Application().Terminated());
  worker->ShowProgress(37);  // shown nowhere: no page is shown unattended
  // Plays the end of the worker. The null package stands for a result that brings no stream back.
  run->OnWorkerResult(PKG_DONE, nullptr);
  // The order matters: the listed programs are started before the uninstall data is saved and
  // registered. The single entry in the list gives the single pause of 1000 ms checked next.
  EXPECT_EQ(calls, (std::vector<std::string>{"InstallActions", "DoWinExec $InstallDir\\QnSvcMgr.exe|-hide",
                                             "SaveUninstallData", "WriteUninstallInfo"}));
  EXPECT_EQ(clock.sleptMs, 1000u) << "about one second after each started program";
  EXPECT_TRUE(Application().Terminated());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MainFormFlow, UnattendedFailedCheckEndsAfterItsMessage) {
  // 0 bytes free against the 100 MiB the package header asks for. Unattended there is no other
  // folder to choose, so the failed check ends the run instead of returning to the options page.
  volumes.freeBytes = 0;
  auto form = CreateUnattended(u"/s");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "您选择的磁盘空间不足，请您选择其它磁盘继续安装！");
  EXPECT_EQ(boxes[0].closeAfter, std::optional<uint32_t>(30));
  EXPECT_TRUE(workerStarts.empty());
  EXPECT_TRUE(Application().Terminated());
}

TEST_F(MainFormFlow, InstallButtonChecksInOrder) {
  auto form = Create(u"");
  struct Step {
    bool agreed;
    std::u16string folder;
    const char* message;
    const char* why;
  };
  // Each step passes the checks before the one it is meant for. The first has a good folder, the
  // second is agreed to, and the third has 10 GiB free, so its 303 units before the product folder
  // is added reach the path check.
  const Step steps[] = {
      {false, u"C:\\Apps", "请您选择用户许可协议复选框，否则无法继续安装！", "agreement first"},
      {true, u"", "您选择的磁盘空间不足，请您选择其它磁盘继续安装！", "empty box: the space message"},
      {true, u"C:\\" + std::u16string(300, u'x'), "您指定的安装路径无效，请更正！", "full form beyond 260 units"},
  };
  for (const Step& step : steps) {
    boxes.clear();
    form->CheckBox1.SetChecked(step.agreed);
    // Typing also refreshes the free space, and an empty box sets it to 0. That is why the second
    // step ends in the space message and not in the one about the path.
    form->Edit1.UserType(step.folder);
    // A refused press must leave the window on the options page with no worker started, or the
    // next step could not press the button again.
    EXPECT_FALSE(form->btnInstallClick()) << step.why;
    ASSERT_EQ(boxes.size(), 1u) << step.why;
    EXPECT_EQ(boxes[0].text, step.message) << step.why;
    EXPECT_EQ(boxes[0].kind, MB_ID1) << step.why;
    EXPECT_TRUE(form->PanelA.Visible()) << step.why;
    EXPECT_TRUE(workerStarts.empty()) << step.why;
  }
  EXPECT_TRUE(form->Edit1.Focused()) << "the edit box has the focus after an unusable folder";

  boxes.clear();
  form->Edit1.UserType(u"D:\\Apps");
  // The same window that refused three times now accepts. The product folder is appended, and the
  // edit box is updated to the full path the worker gets.
  EXPECT_TRUE(form->btnInstallClick());
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Utf8(form->Session().InstallPath), "D:\\Apps\\Corbelwick\\");
  EXPECT_EQ(Utf8(form->Edit1.Text()), "D:\\Apps\\Corbelwick\\");
  EXPECT_TRUE(form->PanelB.Visible());
  EXPECT_EQ(workerStarts.size(), 1u);
  // Whatever a second press returns, the number of starts must stay at one: two workers would
  // share one session.
  EXPECT_FALSE(form->btnInstallClick() && workerStarts.size() > 1) << "never a second worker";
  EXPECT_EQ(workerStarts.size(), 1u);
}

TEST_F(MainFormFlow, FreeSpaceFollowsTheEditBox) {
  auto form = Create(u"");
  // Set after Create, so the new value is seen only when the text changes. 1025 << 20 bytes is
  // 1025 MB, just over the 1024 MB up to which megabytes are shown, hence "1.00GB".
  volumes.freeBytes = uint64_t{1025} << 20;
  form->Edit1.UserType(u"\\\\server\\share\\dir");
  EXPECT_EQ(Utf8(volumes.rootsAsked.back()), "\\\\server\\share\\") << "a share is asked by its root";
  EXPECT_EQ(Utf8(form->L_Free.Caption()), "1.00GB");
  EXPECT_EQ(form->iFreeSize, uint64_t{1025} << 20);
  form->Edit1.UserType(u"");
  EXPECT_EQ(form->iFreeSize, 0u);
  EXPECT_EQ(Utf8(form->L_Free.Caption()), "");
  // An empty optional means the volume could not be asked. It is treated like an empty box: 0
  // bytes and no text, not the value of the previous folder.
  volumes.freeBytes.reset();
  form->Edit1.UserType(u"Q:\\nothing");
  EXPECT_EQ(form->iFreeSize, 0u);
  EXPECT_EQ(Utf8(form->L_Free.Caption()), "");
}

TEST_F(MainFormFlow, BrowseAndAgreementLink) {
  auto form = Create(u"");
  shell.browseAnswer.reset();
  form->btnBrowseClick();
  EXPECT_EQ(Utf8(form->Session().InstallPath), "C:\\Program Files\\Corbelwick\\") << "cancel changes nothing";
  // The chosen folder already ends in the product folder, in capitals. The comparison ignores
  // case, so only the backslash is added and no second Corbelwick level appears.
  shell.browseAnswer = u"E:\\Tools\\CORBELWICK";
  form->btnBrowseClick();
  EXPECT_EQ(Utf8(form->Session().InstallPath), "E:\\Tools\\CORBELWICK\\");
  EXPECT_EQ(Utf8(shell.browsePrompts.back()), "请选择文件夹: \n程序将被安装到指定文件夹内.");
  form->L_OpenUrlClick();
  EXPECT_EQ(shell.urlsOpened, std::vector<std::string>{"https://example.invalid/shouquan.html"});
}

TEST_F(MainFormFlow, FailureResultShowsItsTextWritesNothingAndEnds) {
  auto form = Create(u"");
  ASSERT_TRUE(form->btnInstallClick());
  // Calls the handler directly, without the message queue, so the effects can be checked at once.
  form->OnInstallResult(PKG_DECODE_FAILED);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "解压文件出现错误！");
  EXPECT_EQ(boxes[0].kind, MB_ID2);
  EXPECT_TRUE(calls.empty()) << "no manifest replaces an earlier one";
  EXPECT_TRUE(form->Session().StopThread);
  EXPECT_TRUE(Application().Terminated());
}

// The worker has undone its files before it reports a failure: whatever it had listed, the
// manifest of an earlier installation stays as it was.
TEST_F(MainFormFlow, FailureLeavesTheEarlierManifestAsItWas) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("main-form-" + std::to_string(::getpid()));
  const std::u16string folder = FromUtf8(dir.string()) + u"\\";
  const struct {
    const char* what;
    PackageResult code;
    std::vector<std::u16string> lines;  // FileList when the result comes
  } cases[] = {
      {"catch-all after two files", PKG_DECODE_FAILED, {u"[Files]", folder + u"a.txt", folder + u"b.txt"}},
      {"another failure after a file", PKG_BAD_SIZE, {u"[Files]", folder + u"a.txt"}},
      {"a failed write after a file", PKG_WRITE_FAILED, {u"[Files]", folder + u"a.txt"}},
      {"failure before the first file", PKG_DECODE_FAILED, {u"[Files]"}},
      {"failure before the list was started", PKG_BAD_DIGEST, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The passes share one fixture and each one ends the application, so it has to be started
    // afresh by hand here.
    SetUp();
    boxes.clear();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Any write of the manifest would replace this text, which makes the file's content the whole
    // proof.
    std::ofstream(dir / "Uninstall.dat", std::ios::binary) << "earlier";
    auto services = Services();
    // Uses the real function instead of the recorder: a save made by mistake then really reaches
    // the disk and is seen below.
    services.saveUninstallData = [](const InstallSession& session, const Seams& s) {
      SaveUninstallData(session, s.files);
    };
    auto form = Create(u"", services);
    ASSERT_TRUE(form->btnInstallClick());
    // The button has set the default folder. Pointing the session at the temporary one afterwards
    // makes a wrongly saved manifest land on the file prepared above.
    form->Session().InstallPath = folder;
    for (const auto& line : c.lines) form->Session().FileList->Add(line);

    form->OnInstallResult(c.code);
    std::ifstream in(dir / "Uninstall.dat", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "earlier");
    ASSERT_EQ(boxes.size(), 1u) << "the failure is still reported";
    EXPECT_TRUE(Application().Terminated());
  }
  std::filesystem::remove_all(dir);
}

TEST_F(MainFormFlow, WorkerIsLentThePackageAndItsResultBringsItBack) {
  auto form = Create(u"");
  // The address is kept to prove identity: the object that comes back at the end must be the very
  // one that was lent, not an equal one.
  const IPackageBytes* const package = form->Session().ResStream.get();
  ASSERT_NE(package, nullptr);
  ASSERT_TRUE(form->btnInstallClick());
  EXPECT_EQ(lent.get(), package);
  EXPECT_FALSE(form->Session().ResStream) << "the worker is the package's only user";

  // Lives on the stack, so a window that took ownership of it would delete memory that was never
  // allocated. It has to exist until ProcessMessages has delivered the message.
  TMemoryPackageBytes stranger(std::make_unique<TMemoryStream>());
  // The result travels as a plain message: the code in the first parameter, the address of the
  // package in the second. The handler has to compare that address with the lent one before it
  // takes ownership.
  form->PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(PKG_BAD_SIZE), reinterpret_cast<intptr_t>(&stranger));
  Application().ProcessMessages();
  EXPECT_FALSE(form->Session().ResStream) << "a result that does not carry the lent stream adopts nothing";

  worker->PostResult({PKG_DECODE_FAILED, std::move(lent)});
  Application().ProcessMessages();
  EXPECT_EQ(form->Session().ResStream.get(), package);
  // The stray result was also reported as a failure, so the genuine one is the second box.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "解压文件出现错误！");
}

TEST_F(MainFormFlow, DamagedPackageReportedDuringTheCheckEndsStartUp) {
  auto services = Services();
  services.runWaitWindow = [](TForm&, InstallSession&, WaitMode, const Seams&, const PostResultFn& post) {
    // Reports the damage while the wait window call is still running, so start-up must notice it
    // when the call returns and go no further.
    post(PKG_BAD_HEADER);
  };
  auto form = Create(u"", services);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "抱歉，安装包校验出错，文件已被破坏，\n请下载最新的安装包重新安装！");
  EXPECT_TRUE(Application().Terminated());
  EXPECT_FALSE(form->Session().FileList) << "start-up stopped before the lists";
}

TEST_F(MainFormFlow, InteractiveFinishStartsProgramsAndPartner) {
  auto form = Create(u"");
  const auto dir = std::filesystem::temp_directory_path() / ("mainform-" + std::to_string(::getpid()));
  // The finish looks for the partner program on the real disk, so the file must exist under the
  // folder the session is pointed to below; its content does not matter.
  std::filesystem::create_directories(dir / "Corbelwick" / "Pellinor");
  std::ofstream(dir / "Corbelwick" / "Pellinor" / "PellinorSetup.exe") << "x";
  ASSERT_TRUE(form->btnInstallClick());
  form->Session().InstallPath = FromUtf8(dir.string()) + u"\\Corbelwick\\";
  form->OnInstallResult(PKG_DONE);
  EXPECT_TRUE(form->PanelC.Visible());
  EXPECT_FALSE(form->PanelB.Visible());
  EXPECT_FALSE(Application().Terminated());
  form->OfferPartner();
  form->btnComplatedClick();
  EXPECT_FALSE(form->btnComplated.Enabled());
  // Only the partner reaches the process fake. The QnSvcMgr.exe entry from the install actions
  // goes to the doWinExec fake and is recorded in `calls`.
  ASSERT_EQ(processes.requests.size(), 1u);
  EXPECT_EQ(Utf8(processes.requests[0].program), Utf8(form->Session().InstallPath) + "Pellinor\\PellinorSetup.exe");
  EXPECT_TRUE(Application().Terminated());
  std::filesystem::remove_all(dir);
}

TEST_F(MainFormFlow, ClosingRefusedUntilPermitted) {
  auto form = Create(u"");
  // Closing ends the application only for its main window, and Create does not register the form
  // as such.
  Application().SetMainForm(form.get());
  form->Close();
  EXPECT_FALSE(Application().Terminated()) << "a close request of any origin is refused";
  form->btnCloseClick();
  EXPECT_TRUE(form->bCanClose);
  EXPECT_TRUE(Application().Terminated());
  // Cleared before the form is destroyed at the end of the scope, so that the application keeps no
  // pointer to it.
  Application().SetMainForm(nullptr);
}

TEST_F(MainFormFlow, BackgroundModeAndTrayClicks) {
  auto form = Create(u"");
  ASSERT_TRUE(form->btnInstallClick());
  form->btnToIconClick();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(shell.trayIconShown);
  for (uint32_t ignored : {512u, 513u, 516u}) {
    // The tray icon reports through one window message with the mouse message in the last
    // parameter. Moves and presses must leave the window hidden.
    form->Perform(WM_TRAY_NOTIFY, 0, ignored);
    EXPECT_TRUE(shell.trayIconShown) << ignored;
  }
  form->Perform(WM_TRAY_NOTIFY, 0, 517);
  EXPECT_FALSE(shell.trayIconShown);
  EXPECT_TRUE(form->Visible());
  // Goes to the tray once more so that the window is destroyed while its icon is up.
  form->btnToIconClick();
  form.reset();
  EXPECT_FALSE(shell.trayIconShown) << "the icon goes with the window";
}

TEST_F(MainFormFlow, SlideShowCyclesAfterTheFirstSlide) {
  auto form = Create(u"");
  ASSERT_TRUE(form->btnInstallClick());
  TImage* const slides[] = {&form->Img01, &form->Img02, &form->Img03};
  // Indexes into `slides`, one for each 3000 ms step: after the third slide the first returns, and
  // exactly one is visible at a time.
  const int expected[] = {0, 1, 2, 0, 1};
  for (int shown : expected) {
    Application().AdvanceTime(3000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(slides[i]->Visible(), i == shown) << "slide " << i;
  }
}

TEST_F(MainFormFlow, DraggingByAnyButtonOnAnyBackground) {
  auto form = Create(u"");
  // One press at each of two points, with a different button each time; the counter must rise by
  // one per press and not again on release.
  form->DispatchMouseDown(TMouseButton::mbRight, 10, 100);
  form->DispatchMouseUp(TMouseButton::mbRight, 10, 100);
  EXPECT_EQ(form->SystemMoveCount, 1);
  form->DispatchMouseDown(TMouseButton::mbLeft, 300, 100);
  form->DispatchMouseUp(TMouseButton::mbLeft, 300, 100);
  EXPECT_EQ(form->SystemMoveCount, 2);
}

TEST_F(MainFormFlow, EveryEndHasItsExitCode) {
  const std::u16string longFolder = u"C:\\" + std::u16string(300, u'x');
  struct Case {
    const char* why;
    std::u16string param;
    std::function<void()> arrange;
    std::function<void(TMainForm*)> act;  // the main window; null for an unattended run
    SetupExitCode code;
  };
  const auto none = [] {};
  const auto nothing = [](TMainForm*) {};
  // Builds the step that delivers a result. An interactive run needs the button first, while an
  // unattended one has started its worker in Create. `run` is read through the fixture when the
  // step is called, because each case replaces it.
  const auto result = [this](PackageResult code) {
    return [this, code](TMainForm* form) {
      ASSERT_TRUE(!form || form->btnInstallClick());
      run->OnWorkerResult(code, nullptr);
    };
  };
  const Case cases[] = {
      {"no package", u"/s", [this] { hasPackage = false; }, nothing, SetupExitCode::NoPackage},
      {"newer version installed", u"/s", [this] { earlierCode = INSTALL_NEWER; }, nothing,
       SetupExitCode::NewerVersionInstalled},
      {"question answered No", u"",
       [this] {
         earlierCode = INSTALL_SAME;
         answer = MsgBoxAnswer::No;
       },
       nothing, SetupExitCode::Declined},
      {"unattended, no space", u"/s", [this] { volumes.freeBytes = 0; }, nothing, SetupExitCode::NotEnoughSpace},
      {"unattended, folder beyond 260 units", u"/s /d=" + longFolder, none, nothing, SetupExitCode::InvalidFolder},
      {"damaged package", u"/s", none, result(PKG_BAD_DIGEST), SetupExitCode::DamagedPackage},
      {"wrong mark", u"", none, result(PKG_BAD_HEADER), SetupExitCode::DamagedPackage},
      {"decompression failed", u"/s", none, result(PKG_DECODE_FAILED), SetupExitCode::ExtractionFailed},
      {"a file could not be written", u"/s", none, result(PKG_WRITE_FAILED), SetupExitCode::WriteFailed},
      {"closed on the options page", u"", none, [](TMainForm* form) { form->btnCloseClick(); },
       SetupExitCode::Cancelled},
      {"unattended install", u"/s", none, result(PKG_DONE), SetupExitCode::Installed},
      {"interactive install, finish pressed", u"", none,
       [&](TMainForm* form) {
         result(PKG_DONE)(form);
         form->btnComplatedClick();
       },
       SetupExitCode::Installed},
  };
  for (const Case& c : cases) {
    // Puts back every switch that an `arrange` below may have changed, so that no case inherits
    // the previous one's. Boxes and calls pile up, but nothing here reads them.
    Application().ResetRun();
    hasPackage = true;
    earlierCode = INSTALL_NONE;
    answer = MsgBoxAnswer::Yes;
    volumes.freeBytes = uint64_t{10} << 30;
    c.arrange();
    const bool unattended = c.param.find(u"/s") != std::u16string::npos;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TUnattendedRun> driver;
    if (unattended) driver = CreateUnattended(c.param);
    else form = Create(c.param);
    // Closing the main window ends the application.
    Application().SetMainForm(form ? static_cast<TForm*>(form.get()) : driver.get());
    // Some cases have already ended inside Create; their step does nothing and only the exit code
    // is left to check.
    c.act(form.get());
    EXPECT_TRUE(Application().Terminated()) << c.why;
    EXPECT_EQ(ToExitCode(run->ExitCode()), ToExitCode(c.code)) << c.why;
    // The form or driver goes at the end of this pass, so the application must let go of it first.
    Application().SetMainForm(nullptr);
  }
}

TEST_F(MainFormFlow, WorkerThatCannotStartEndsAsFailedExtraction) {
  const struct {
    const char* why;
    InstallState earlier;
    bool pressInstall;
  } cases[] = {
      {"install button", INSTALL_NONE, true},
      {"automatic start over an earlier installation", INSTALL_OLDER, false},
  };
  for (const auto& c : cases) {
    Application().ResetRun();
    boxes.clear();
    calls.clear();
    earlierCode = c.earlier;
    workerThrows = true;
    auto form = Create(u"");
    if (c.pressInstall) {
      // The press reports success although the start throws. The failure is handled like a
      // worker's result, so the queue is run below before anything is checked.
      EXPECT_TRUE(form->btnInstallClick()) << c.why << ": the start was requested";
    } else {
      // With an older version installed the timer starts the worker, so time has to pass instead
      // of a press.
      Application().AdvanceTime(50);
    }
    Application().ProcessMessages();
    ASSERT_FALSE(boxes.empty()) << c.why;
    // The last box is the one that counts: the run over an earlier installation has already asked
    // its question in a first box.
    EXPECT_EQ(boxes.back().text, "解压文件出现错误！") << c.why;
    EXPECT_TRUE(Application().Terminated()) << c.why;
    EXPECT_EQ(ToExitCode(form->ExitCode()), ToExitCode(SetupExitCode::ExtractionFailed)) << c.why;
    EXPECT_TRUE(calls.empty()) << c.why << ": no install actions, no manifest";
  }
}

TEST_F(MainFormFlow, HandlerThatThrowsShowsItsMessageAndEnds) {
  std::vector<std::u16string> shown;
  Application().OnException = [&](const std::u16string& message) { shown.push_back(message); };
  auto services = Services();
  // The text is UTF-8 inside the exception and must arrive at OnException as UTF-16 without loss.
  services.installActions = [](ActionContext&) { throw std::runtime_error("磁盘已满"); };
  auto form = Create(u"", services);
  ASSERT_TRUE(form->btnInstallClick());
  worker->PostResult({PKG_DONE, std::move(lent)});
  Application().ProcessMessages();  // the result handler runs from the queue, as from DispatchMessage
  // The handler refers to the local `shown`, so it is removed before that variable goes out of
  // scope.
  Application().OnException = nullptr;
  EXPECT_EQ(shown, std::vector<std::u16string>{u"磁盘已满"});
  EXPECT_TRUE(Application().Terminated());
  EXPECT_EQ(Application().ExceptionCount(), 1);
}

TEST_F(MainFormFlow, TrayIconThatCannotBeAddedLeavesTheWindowShown) {
  auto form = Create(u"");
  ASSERT_TRUE(form->btnInstallClick());
  // Shown explicitly, so that Visible() below tells whether the failed attempt hid the window.
  form->Show();
  shell.trayAddFails = true;
  form->btnToIconClick();
  EXPECT_TRUE(form->Visible()) << "nothing else could bring it back";
  EXPECT_FALSE(form->bTrayIcon);
  // The failed attempt must leave nothing behind that stops a later one from working.
  shell.trayAddFails = false;
  form->btnToIconClick();
  EXPECT_FALSE(form->Visible());
  EXPECT_TRUE(form->bTrayIcon);
}

TEST_F(MainFormFlow, DamagedPackageMessageIsNotCoveredByTheWaitWindow) {
  auto services = Services();
  // The wait window stays up while the result is handed over (it closes only after the check's
  // worker has ended); a result posted to the window would be shown while it is still up.
  auto wait = std::make_shared<TForm>();  // as the wait window is made: on top of every other window
  wait->StayOnTop = true;
  // Shares ownership of the window with the test. It is still visible when the result is posted,
  // so the box fake would find it on top unless the run hides it first.
  services.runWaitWindow = [wait](TForm&, InstallSession&, WaitMode, const Seams&, const PostResultFn& post) {
    wait->Show();
    post(PKG_BAD_HEADER);
  };
  auto form = CreateUnattended(u"/s", services);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "抱歉，安装包校验出错，文件已被破坏，\n请下载最新的安装包重新安装！");
  EXPECT_FALSE(boxes[0].underTopmost) << "the wait window is hidden first";
  EXPECT_EQ(ToExitCode(form->ExitCode()), ToExitCode(SetupExitCode::DamagedPackage));
}

// Writes into the session and reports to the window, file after file, until it is told to stop,
// as the extraction worker's file loop does; then hands its result back.
class EndlessWorker : public TThread {
 public:
  EndlessWorker(InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                std::shared_ptr<std::atomic<int>> files, std::shared_ptr<std::atomic<bool>> ended)
      : session_(session), package_(std::move(package)), view_(view), files_(std::move(files)), ended_(std::move(ended)) {
    // Started in the body, after the members are set, because Execute may use them on the new
    // thread at once.
    Start();
  }
  // Waits here and not in a base class: the members are destroyed right after this body, and
  // Execute still uses them until it returns.
  ~EndlessWorker() override { WaitFor(); }

 protected:
  void Execute() override {
    while (!session_.StopThread) {
      session_.FileList->Add(u"C:\\Corbelwick\\file.txt");
      // Hands the status to the main thread. A window that waited for the worker without serving
      // such calls would leave both stuck here.
      Synchronize([this] { view_.ShowStatus(u"处理文件: C:\\Corbelwick\\file.txt"); });
      ++*files_;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The package is given back before `ended_` is set, so a true flag means that the worker has
    // finished with the session and the view.
    view_.PostResult({PKG_DONE, std::move(package_)});
    *ended_ = true;
  }

 private:
  InstallSession& session_;
  std::unique_ptr<IPackageBytes> package_;
  IDecodeView& view_;
  std::shared_ptr<std::atomic<int>> files_;
  std::shared_ptr<std::atomic<bool>> ended_;
};

TEST_F(MainFormFlow, ClosingDuringExtractionStopsAndWaitsForTheWorker) {
  // Shared with the worker, because both values are still read after the worker object may have
  // been destroyed.
  auto files = std::make_shared<std::atomic<int>>(0);
  auto ended = std::make_shared<std::atomic<bool>>(false);
  auto services = Services();
  services.startWorker = [files, ended](InstallSession& session, std::unique_ptr<IPackageBytes> package,
                                        IDecodeView& view, const Seams&) -> std::unique_ptr<TThread> {
    return std::make_unique<EndlessWorker>(session, std::move(package), view, files, ended);
  };
  auto form = Create(u"", services);
  Application().SetMainForm(form.get());
  ASSERT_TRUE(form->btnInstallClick());
  // Messages must be processed here, or the worker would not get past its status call. The limit
  // of 5000 rounds of about 1 ms keeps a worker that does nothing from hanging the test.
  for (int i = 0; i < 5000 && *files < 3; ++i) {
    Application().ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_GE(*files, 3) << "the worker is extracting";
  // The application ends meanwhile (an exception shown, the system closing it): the window goes.
  Application().Terminate();
  Application().SetMainForm(nullptr);
  // Destroying the window has to stop the worker and wait for it. The flag is read straight
  // afterwards with no delay, so a worker merely told to stop could still be seen running.
  form.reset();
  EXPECT_TRUE(*ended) << "the worker had ended before the session and the window went";
}

}  // namespace
}  // namespace setup
