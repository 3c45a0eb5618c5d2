// The uninstaller's windows: the progress window, in the style of the setup's wait window (its
// background, its busy animation, the status text in its colour, with the share done), and the
// view that asks and tells through the setup's skinned message box.
#pragma once

#include <memory>
#include <string>

#include "forms/form.h"
#include "forms/image.h"
#include "forms/label.h"
#include "uninstall/uninstaller.h"

namespace setup {

class TUninstallForm : public TForm {
 public:
  TUninstallForm();

  TImage ImgBK;
  TImage ImgPic;
  TImage ImgDH;
  TLabel L_Info;

  // Shows the status with the share done (0..100), turns the animation by one frame, and lets
  // the window paint.
  void ShowProgress(const std::u16string& status, int percent);
  int Frame() const { return iFrame; }

 private:
  int iFrame = 0;
};

// Questions and messages in the setup's message box (title kUninstallTitle); the progress window
// appears with the first progress and goes with the first message after it.
class TUninstallView final : public IUninstallView {
 public:
  bool Confirm(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text, bool warning) override;
  void Progress(const std::u16string& status, int percent) override;

 private:
  std::unique_ptr<TUninstallForm> form_;
};

}  // namespace setup
