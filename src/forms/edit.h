// A single-line edit box: a real EDIT child window on Windows (sunken border, auto horizontal
// scroll), state only on the host. OnChange runs whenever the text changes, by the user or by
// SetText.
#pragma once

#include <string>

#include "forms/control.h"

namespace setup {

class TEdit : public TWinControl {
 public:
  explicit TEdit(TControl* parent);

  // The current text (Windows: read from the window).
  std::u16string Text() const;
  void SetText(const std::u16string& text);
  TNotifyEvent OnChange;

  // Host: what typing does (replaces the text, then OnChange).
  void UserType(const std::u16string& text);
  void HandleCommand(unsigned code) override;

 protected:
  const wchar_t* NativeClass() const override { return L"EDIT"; }
  unsigned long NativeStyle() const override;
  unsigned long NativeExStyle() const override;
  std::u16string NativeText() const override { return text_; }

 private:
  std::u16string text_;
  bool settingText_ = false;
};

}  // namespace setup
