// Windowed controls on the host: no native window; the state the window would hold is kept in
// the control, and the focus is one pointer.
#include <algorithm>

#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/progress_bar.h"

namespace setup {

namespace {
TWinControl* g_hostFocus = nullptr;  // the control that has the keyboard focus
}  // namespace

TWinControl::~TWinControl() {
  if (g_hostFocus == this) g_hostFocus = nullptr;
  DestroyNativeWindow();
}

void TWinControl::CreateNativeWindow() {}

void TWinControl::DestroyNativeWindow() { hwnd_ = nullptr; }

void TWinControl::UpdateWindowPlacement() { TControl::UpdateWindowPlacement(); }

void TWinControl::SetEnabled(bool v) { TControl::SetEnabled(v); }

void TWinControl::SetFocus() { g_hostFocus = this; }

bool TWinControl::Focused() const { return g_hostFocus == this; }

// Check box.
unsigned long TCheckBox::NativeStyle() const { return 0; }

bool TCheckBox::Checked() const { return checked_; }

void TCheckBox::SetChecked(bool on) { checked_ = on; }

void TCheckBox::SetCaption(const std::u16string& text) { caption_ = text; }

void TCheckBox::HandleCommand(unsigned) {}

// Edit.
unsigned long TEdit::NativeStyle() const { return 0; }

unsigned long TEdit::NativeExStyle() const { return 0; }

std::u16string TEdit::Text() const { return text_; }

void TEdit::SetText(const std::u16string& text) {
  text_ = text;
  if (OnChange) OnChange(this);
}

void TEdit::HandleCommand(unsigned) {}

// Progress bar.
const wchar_t* TProgressBar::NativeClass() const { return L"msctls_progress32"; }

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
}

void TProgressBar::SetPosition(int position) { position_ = std::clamp(position, min_, max_); }

void TProgressBar::NativeCreated() {}

}  // namespace setup
