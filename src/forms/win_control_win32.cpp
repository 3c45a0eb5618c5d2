// Windowed controls on Windows: native child windows of the form.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/gdi_win32.h"
#include "forms/progress_bar.h"
#include "platform/text.h"

namespace setup {

namespace {
// Visible itself and every parent below the form visible: the native window's own visibility
// (the form's window hides its children by itself).
bool VisibleOnForm(const TControl* c) {
  // Stops at the form, the control without a parent, so a hidden form does not make its children
  // count as hidden.
  for (; c && c->Parent(); c = c->Parent())
    if (!c->Visible()) return false;
  return c != nullptr;
}
HWND H(void* p) { return static_cast<HWND>(p); }
}  // namespace

TWinControl::~TWinControl() { DestroyNativeWindow(); }

void TWinControl::CreateNativeWindow() {
  if (hwnd_) return;
  TForm* form = OwningForm();
  if (!form || !form->HandleAllocated()) return;
  // The form is the direct parent window even of a nested control, hence the offset from the form
  // and not from Parent().
  TPoint o = FormOffset();
  // Visibility and enabled state set before the window existed enter through the style bits.
  DWORD style = NativeStyle() | WS_CHILD | (VisibleOnForm(this) ? WS_VISIBLE : 0) |
                (Enabled() ? 0 : WS_DISABLED);
  hwnd_ = ::CreateWindowExW(NativeExStyle(), NativeClass(), W(NativeText()), style, o.x, o.y,
                            Width(), Height(), static_cast<HWND>(form->Handle()), nullptr,
                            ::GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return;
  ::SendMessageW(H(hwnd_), WM_SETFONT, reinterpret_cast<WPARAM>(CachedFont(Font)), FALSE);
  NativeCreated();
}

void TWinControl::DestroyNativeWindow() {
  if (hwnd_) ::DestroyWindow(H(hwnd_));
  hwnd_ = nullptr;
}

void TWinControl::UpdateWindowPlacement() {
  // A nested control's window is a sibling of its parent control's window, so hiding the parent
  // hides nothing else natively; ShowWindow applies the combined visibility here.
  if (hwnd_) {
    TPoint o = FormOffset();
    ::SetWindowPos(H(hwnd_), nullptr, o.x, o.y, Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(H(hwnd_), VisibleOnForm(this) ? SW_SHOWNA : SW_HIDE);
  }
  TControl::UpdateWindowPlacement();
}

void TWinControl::SetEnabled(bool v) {
  TControl::SetEnabled(v);
  if (hwnd_) ::EnableWindow(H(hwnd_), v ? TRUE : FALSE);
}

void TWinControl::SetFocus() {
  if (hwnd_) ::SetFocus(H(hwnd_));
}

bool TWinControl::Focused() const { return hwnd_ && ::GetFocus() == H(hwnd_); }

// Check box.
unsigned long TCheckBox::NativeStyle() const { return BS_AUTOCHECKBOX | WS_TABSTOP; }

bool TCheckBox::Checked() const {
  // The native box is asked while it exists, since a click changes it before HandleCommand updates
  // checked_.
  if (hwnd_) return ::SendMessageW(H(hwnd_), BM_GETCHECK, 0, 0) == BST_CHECKED;
  return checked_;
}

void TCheckBox::SetChecked(bool on) {
  checked_ = on;
  // BM_SETCHECK raises no BN_CLICKED, so setting the mark from code does not run Click().
  if (hwnd_) ::SendMessageW(H(hwnd_), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TCheckBox::SetCaption(const std::u16string& text) {
  caption_ = text;
  if (hwnd_) ::SetWindowTextW(H(hwnd_), W(caption_));
}

void TCheckBox::HandleCommand(unsigned code) {
  if (code == BN_CLICKED) {
    checked_ = Checked();
    Click();
  }
}

// Edit.
unsigned long TEdit::NativeStyle() const { return ES_AUTOHSCROLL | WS_TABSTOP; }

unsigned long TEdit::NativeExStyle() const { return WS_EX_CLIENTEDGE; }

std::u16string TEdit::Text() const {
  if (hwnd_) {
    int n = ::GetWindowTextLengthW(H(hwnd_));
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    // wchar_t is 16 bits on Windows, so the char16_t buffer can be passed as it is. The returned
    // count excludes the NUL and may be below n, which can be an overestimate.
    int got = ::GetWindowTextW(H(hwnd_), reinterpret_cast<wchar_t*>(s.data()), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
  }
  return text_;
}

void TEdit::SetText(const std::u16string& text) {
  text_ = text;
  if (hwnd_) {
    ::SetWindowTextW(H(hwnd_), W(text_));  // EN_CHANGE calls OnChange
    // OnChange is raised through HandleCommand for this change; going on would raise it twice.
    return;
  }
  if (OnChange) OnChange(this);
}

void TEdit::HandleCommand(unsigned code) {
  if (code == EN_CHANGE) {
    // text_ is refreshed before OnChange so that it also holds typed text, and Text() can answer
    // from it once the window is destroyed.
    text_ = Text();
    if (OnChange) OnChange(this);
  }
}

// Progress bar.
const wchar_t* TProgressBar::NativeClass() const { return PROGRESS_CLASSW; }

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  // Shrinking the range moves the position too: 80 in 0..100 becomes 50 after SetRange(0, 50).
  position_ = std::clamp(position_, min_, max_);
  if (hwnd_) ::SendMessageW(H(hwnd_), PBM_SETRANGE32, min_, max_);
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  if (hwnd_) ::SendMessageW(H(hwnd_), PBM_SETPOS, position_, 0);
}

// Both values are sent because the setters skip their messages while hwnd_ is null.
void TProgressBar::NativeCreated() {
  ::SendMessageW(H(hwnd_), PBM_SETRANGE32, min_, max_);
  ::SendMessageW(H(hwnd_), PBM_SETPOS, position_, 0);
}

}  // namespace setup
