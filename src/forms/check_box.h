// A check box with a caption: a real BUTTON/BS_AUTOCHECKBOX child window on Windows (its
// background painted in Color through WM_CTLCOLORSTATIC), state only on the host.
// OnClick runs when the user toggles it (not when Checked is set by code).
#pragma once

#include <string>

#include "forms/control.h"

namespace setup {

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TControl* parent);

  bool Checked() const;
  void SetChecked(bool on);
  const std::u16string& Caption() const { return caption_; }
  void SetCaption(const std::u16string& text);

  // Host: what a click by the user does (toggle, then OnClick).
  void UserToggle();
  void HandleCommand(unsigned code) override;

 protected:
  const wchar_t* NativeClass() const override { return L"BUTTON"; }
  unsigned long NativeStyle() const override;
  std::u16string NativeText() const override { return caption_; }
  void NativeCreated() override;

 private:
  std::u16string caption_;
  bool checked_ = false;
};

}  // namespace setup
