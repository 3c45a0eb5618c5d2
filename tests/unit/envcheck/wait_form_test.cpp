// The wait window on the headless form library: layout, cut corners, animation, worker start,
// and closing once the worker is done.
#include "envcheck/wait_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "envcheck/version_compare.h"
#include "forms/application.h"
#include "forms/png_image.h"
#include "package/package.h"
#include "platform/filesystem.h"
#include "platform/libraries_host.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_folders_host.h"
#include "platform/shell_links_host.h"
#include "session/install_session.h"

namespace setup {
namespace {

// Lets a test hold the worker inside its stop-mode pause.
class Gate {
 public:
  void Wait() {
    std::unique_lock<std::mutex> lock(m_);
    // The condition is checked before waiting and after each wake-up, so a gate opened early lets
    // the caller straight through and a spurious wake-up does not.
    cv_.wait(lock, [this] { return open_; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(m_);
    open_ = true;
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Pauses return at once unless `onSleep` holds them.
class GateClock : public IClock {
 public:
  LocalTime Now() override { return {}; }
  void Sleep(uint32_t) override {
    if (onSleep) onSleep();
  }
  // Called on the worker's thread, so it has to be set before the tick that starts the worker.
  std::function<void()> onSleep;
};

class WaitFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPngResourceFolder(SETUP_PICTURE_DIR);
    Application().Initialize();
    // Removes a hook that an earlier test may have left behind, as it could refer to that test's
    // local variables.
    Application().ModalHook = nullptr;
  }
  // Polls up to 5000 times with a pause of at least 1 ms, so a worker that never finishes gives
  // false after some seconds instead of an endless loop.
  static bool WaitUntilDone(const TWaitForm& form) {
    for (int i = 0; i < 5000 && !form.CheckDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return form.CheckDone();
  }

  InstallSession session;
  HostRegistry registry_;
  HostProcesses processes_;
  HostShellFolders folders_;
  HostShellLinks links_;
  HostLibraries libraries_;
  GateClock clock_;
  const Seams seams_{SystemFileSystem(), registry_, folders_, processes_, links_, libraries_, clock_};
};

TEST_F(WaitFormTest, CreationSizesTheWindowToItsPictureAndCutsTheCorners) {
  // No timer tick runs in this test, so the worker never starts and the unnamed mode 7 is merely
  // stored.
  TWaitForm form(nullptr, session, static_cast<WaitMode>(7), seams_);
  EXPECT_EQ(form.iWaitMode, static_cast<WaitMode>(7));
  EXPECT_FALSE(form.CheckDone()) << "cleared at creation";
  EXPECT_EQ(form.ClientWidth(), 234);
  EXPECT_EQ(form.ClientHeight(), 55);
  EXPECT_TRUE(form.StayOnTop);
  EXPECT_EQ(form.Timer1.Interval(), 100u);
  EXPECT_TRUE(form.Timer1.Enabled());
  EXPECT_FALSE(form.WorkerStarted()) << "the worker waits for the first tick";
  EXPECT_FALSE(form.ImgDH.Visible());
  EXPECT_EQ(form.ImgPic.Left(), 19);
  EXPECT_EQ(form.ImgPic.Top(), 16);
  EXPECT_EQ(form.Label1.Caption(), u"正在检测安装环境,请稍候......");
  EXPECT_EQ(form.Label1.Font.Color, 12423249u);
  EXPECT_EQ(form.Label1.Font.Height, -11);

  // Ends the test if no region was set, since the next line dereferences the optional.
  ASSERT_TRUE(form.WindowRegion().has_value());
  const TRegion& region = *form.WindowRegion();
  // Each corner loses three pixels: at the top left (0,0), (1,0) and (0,1) are outside, while
  // (2,0), (1,1) and (0,2) are inside. The other corners mirror this with 233 - x and 54 - y, so
  // (1,0) corresponds to (232,0) at the top right. The last row tries the middle and points just
  // beyond the edges.
  const struct {
    int x, y;
    bool inside;
  } points[] = {
      {0, 0, false},   {1, 0, false},   {0, 1, false},   {2, 0, true},    {1, 1, true},   {0, 2, true},
      {232, 0, false}, {233, 0, false}, {233, 1, false}, {231, 0, true},  {232, 1, true}, {233, 2, true},
      {0, 54, false},  {1, 54, false},  {0, 53, false},  {2, 54, true},   {1, 53, true},  {0, 52, true},
      {232, 54, false}, {233, 54, false}, {233, 53, false}, {231, 54, true}, {232, 53, true}, {233, 52, true},
      {117, 27, true}, {234, 27, false}, {117, 55, false}, {-1, 0, false},
  };
  for (const auto& p : points)
    EXPECT_EQ(region.Contains(p.x, p.y), p.inside) << "(" << p.x << "," << p.y << ")";
}

TEST_F(WaitFormTest, FirstTickStartsTheWorkerThenFramesCycleUntilItIsDone) {
  // Gate and counter are declared before the form and so outlive it; the hook refers to both from
  // the worker's thread.
  Gate gate;
  int pauses = 0;
  clock_.onSleep = [&] {
    ++pauses;
    gate.Wait();
  };
  // Stop mode is chosen because it pauses, which gives the gate a place to hold the worker while
  // the animation runs.
  TWaitForm form(nullptr, session, WaitMode::Stop, seams_);
  const TBitmap& strip = form.ImgDH.Picture.Bitmap();
  // Twelve frames of 24 pixels side by side.
  ASSERT_EQ(strip.Width(), 288);

  // Ticks 1..14 while the worker is held: frames 0..11, then 0 and 1 again.
  for (int tick = 0; tick < 14; ++tick) {
    // Called directly, so the test does not depend on real time. The first call both starts the
    // worker and draws frame 0.
    form.Timer1.Tick();
    EXPECT_TRUE(form.WorkerStarted());
    const int shown = tick % 12;
    const TBitmap& frame = form.ImgPic.Picture.Bitmap();
    ASSERT_EQ(frame.Width(), 24);
    ASSERT_EQ(frame.Height(), 24);
    bool same = true;
    // Frame n starts at column 24 * n of the strip, so frame 3 covers columns 72 to 95. The loops
    // end at the first pixel that differs.
    for (int y = 0; y < 24 && same; ++y)
      for (int x = 0; x < 24 && same; ++x) same = frame.Pixel(x, y) == strip.Pixel(24 * shown + x, y);
    EXPECT_TRUE(same) << "tick " << tick + 1 << " should show frame " << shown;
    EXPECT_EQ(form.NextFrame(), (shown + 1) % 12);
  }
  EXPECT_TRUE(form.Timer1.Enabled());

  gate.Open();
  // The worker has to be done before the next tick, which would otherwise draw another frame
  // instead of closing.
  ASSERT_TRUE(WaitUntilDone(form));
  EXPECT_EQ(pauses, 1) << "one worker, started once";
  // The form has not been shown so far; without this call, the check that it is no longer visible
  // would prove nothing.
  form.Show();
  form.Timer1.Tick();
  EXPECT_FALSE(form.Timer1.Enabled());
  EXPECT_FALSE(form.Visible()) << "closed";
  EXPECT_FALSE(form.CheckDone()) << "cleared by the closing tick";
  // Tick 14 drew frame 1 and left 2 as the next one; the closing tick must not advance it.
  EXPECT_EQ(form.NextFrame(), 2) << "no frame drawn on the closing tick";
}

TEST_F(WaitFormTest, ModalWindowClosesAfterTheWorkerAndLeavesItsResults) {
  // Detect over a recorded installation with a same-version package.
  // A full path as the host file system sees one (a folder that does not exist).
  registry_.SetValue(RegRoot::LocalMachine, kSetupKeyAnsi, kInstallPathValue, kRegSz, std::string("/Nowhere/\0", 10));
  // The zeroed header leaves the version empty. The recorded folder has no settings file, so the
  // installed version is empty too and the two compare as equal.
  PackageHeader h{};
  std::memcpy(h.Magic, "KQRW", 4);
  session.ResStream = std::make_unique<TMemoryPackageBytes>(&h, sizeof h);

  TWaitForm form(nullptr, session, WaitMode::Detect, seams_);
  const uint64_t start = Application().NowMs();
  // Returns only after a timer tick has found the worker done and closed the form, so the session
  // can be read below without further waiting.
  form.ShowModal();
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.WorkerStarted());
  EXPECT_FALSE(form.CheckDone());
  EXPECT_EQ(session.sOldPath, u"/Nowhere/");
  EXPECT_EQ(session.iCode, INSTALL_SAME) << "empty package version against an empty installed one";
  EXPECT_GE(Application().NowMs() - start, 100u) << "at least the first tick";
}

TEST_F(WaitFormTest, RunWaitWindowShowsItModallyAndDestroysIt) {
  std::vector<TForm*> seen;
  Application().ModalHook = [&](TForm& modal) {
    seen.push_back(&modal);
    EXPECT_NE(dynamic_cast<TWaitForm*>(&modal), nullptr);
    // Passes on a message during the modal loop, so that the form's timer can keep ticking and
    // eventually close it.
    Application().HandleOneMessage();
  };
  RunWaitWindow(nullptr, session, WaitMode::Detect, seams_);  // the registry has no key
  // The hook refers to the local vector, so it is removed before that goes out of scope.
  Application().ModalHook = nullptr;
  ASSERT_FALSE(seen.empty());
  const auto& forms = Application().Forms();
  // The form is gone by now, so its pointer is only compared with the list and never dereferenced.
  EXPECT_EQ(std::find(forms.begin(), forms.end(), seen.front()), forms.end()) << "destroyed on return";
  EXPECT_EQ(session.iCode, INSTALL_NONE);
}

// The worker's one message reaches the main window through its queue.
TEST_F(WaitFormTest, ResultIsPostedToTheMainWindow) {
  struct MainWindow : TForm {
    std::vector<std::pair<unsigned, uintptr_t>> got;
    intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override {
      if (msg == WM_PACKAGE_RESULT) {
        got.push_back({msg, wParam});
        EXPECT_EQ(lParam, 0);
        handled = true;
      }
      return 0;
    }
  } main;
  const PostResultFn postResult = PostToWindow(&main);
  std::thread worker([&] { postResult(PKG_BAD_HEADER); });
  // Joined before the messages are processed, so the post is complete and the window's list is
  // touched by this thread alone.
  worker.join();
  Application().ProcessMessages();
  // Exactly one message is required before got[0] is read.
  ASSERT_EQ(main.got.size(), 1u);
  // Plain numbers instead of the constants, so a change to the value of WM_PACKAGE_RESULT or
  // PKG_BAD_HEADER makes the test fail.
  EXPECT_EQ(main.got[0].first, 1124u);
  EXPECT_EQ(main.got[0].second, 10u);
}

}  // namespace
}  // namespace setup
