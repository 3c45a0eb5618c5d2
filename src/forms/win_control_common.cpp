// Windowed controls: what native child windows (win_control_win32.cpp) and the host's state
// (win_control_host.cpp) have in common.
#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/progress_bar.h"

namespace setup {

TWinControl::TWinControl(TControl* parent) : TControl(parent) {}

// Check box.
TCheckBox::TCheckBox(TControl* parent) : TWinControl(parent) { SetBounds(0, 0, 97, 17); }

void TCheckBox::NativeCreated() { SetChecked(checked_); }

void TCheckBox::UserToggle() {
  if (!Enabled()) return;
  SetChecked(!Checked());
  Click();
}

// Edit.
TEdit::TEdit(TControl* parent) : TWinControl(parent) {
  Color = clWindow;
  SetBounds(0, 0, 121, 21);
}

void TEdit::UserType(const std::u16string& text) { SetText(text); }

// Progress bar.
TProgressBar::TProgressBar(TControl* parent) : TWinControl(parent) { SetBounds(0, 0, 150, 17); }

unsigned long TProgressBar::NativeStyle() const { return 0; }

}  // namespace setup
