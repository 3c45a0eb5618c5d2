// TWaitForm: the small borderless wait window of the environment check. It shows the animated
// busy picture and "正在检测安装环境,请稍候......", starts the worker TMyThread on its first
// timer tick, and closes itself on the first tick after the worker has set bCheckDone.
//
// Layout: 234x55 (the size of its background picture) with three pixels cut off each corner,
// on top of other windows, centred on the screen. Pictures: resources WAIT_BK (background) and
// WAIT_ANIM (twelve 24x24 frames side by side).
#pragma once

#include <cstdint>

#include "envcheck/env_check.h"
#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "forms/timer.h"

namespace setup {

class TWaitForm : public TForm {
 public:
  // Builds the window with `owner` (the main window) as the receiver of the worker's posted
  // result and stores `mode` in iWaitMode. The worker uses the system seams.
  TWaitForm(TForm* owner, int32_t mode);
  // The same with other seams for the worker (tests).
  TWaitForm(TForm* owner, int32_t mode, EnvCheckEnv env);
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

 private:
  TForm* owner_;
  EnvCheckEnv env_;
  int iFrameCount = 12;
  int iFrame = 0;
  bool bFirstTick = true;
  TMyThread* worker_ = nullptr;  // frees itself; kept only to note that it was created
};

// Shows the wait window modally in `mode` (kWaitModeDetect or kWaitModeStop) and destroys it
// once it has closed, that is once the worker has finished. WaitForm points at it meanwhile.
void RunWaitWindow(TForm* owner, int32_t mode);

}  // namespace setup
