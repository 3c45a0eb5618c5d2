// TWaitForm: the small borderless wait window of the environment check. It shows the animated
// busy picture and the text CheckingEnvironmentStatus, starts the worker TMyThread on its first
// timer tick, and closes itself on the first tick after the worker has set the done flag.
//
// Layout: 234x55 (the size of its background picture) with three pixels cut off each corner,
// on top of other windows, centred on the screen. Pictures: resources WAIT_BK (background) and
// WAIT_ANIM (twelve 24x24 frames side by side).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "envcheck/env_check.h"
#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/timer.h"

namespace setup {

class TWaitForm : public TForm {
 public:
  // Builds the window over `owner` (the main window); the worker runs in `mode` on `session`, which
  // must outlive the check, with `seams`, and hands its result to `postResult` (none given: posted
  // to `owner`, PostToWindow).
  TWaitForm(TForm* owner, InstallSession& session, WaitMode mode, const Seams& seams, PostResultFn postResult = {});
  ~TWaitForm() override;

  TImage ImgBK;
  TImage ImgPic;
  TImage ImgDH;
  TLabel Label1;
  TTimer Timer1;

  void FormCreate();
  void Timer1Timer(TTimer* sender);

  // Index of the next frame to show, 0..11.
  int NextFrame() const { return iFrame; }
  bool WorkerStarted() const { return !bFirstTick; }
  // The worker has finished and the closing tick has not yet come (acquire).
  bool CheckDone() const { return bCheckDone->load(std::memory_order_acquire); }

  // Mode of this window's check, set at creation.
  const WaitMode iWaitMode;

 private:
  TForm* owner_;
  const PostResultFn postResult_;
  InstallSession& session_;
  const Seams seams_;
  // Cleared at creation, set by the worker as its very last step (release), read and cleared by
  // the timer (acquire). Shared with the worker, which may outlive the window.
  std::shared_ptr<std::atomic<bool>> bCheckDone = std::make_shared<std::atomic<bool>>(false);
  int iFrameCount = 12;
  int iFrame = 0;
  bool bFirstTick = true;
  TMyThread* worker_ = nullptr;  // frees itself; kept only to note that it was created
};

// Shows the wait window modally in `mode` over `session` and destroys it once it has closed, that
// is once the worker has finished.
void RunWaitWindow(TForm* owner, InstallSession& session, WaitMode mode, const Seams& seams,
                   const PostResultFn& postResult = {});

}  // namespace setup
