// Windowed controls: native child windows of the form on Windows, state on the host.
#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>
#endif

#include <algorithm>

#include "forms/check_box.h"
#include "forms/edit.h"
#include "forms/form.h"
#include "forms/progress_bar.h"
#ifdef _WIN32
#include "forms/gdi.h"
#include "platform/text.h"
#endif

namespace setup {

namespace {
// Visible itself and every parent below the form visible: the native window's own visibility
// (the form's window hides its children by itself).
[[maybe_unused]] bool VisibleOnForm(const TControl* c) {
  // The walk ends at the control without a parent, the form, whose own flag is not asked. A check
  // box in a hidden panel gives false at the panel; a null `c` gives false at the end.
  for (; c && c->Parent(); c = c->Parent())
    if (!c->Visible()) return false;
  return c != nullptr;
}
#ifdef _WIN32
HWND H(void* p) { return static_cast<HWND>(p); }
#endif
}  // namespace

TWinControl::TWinControl(TControl* parent) : TControl(parent) {}

namespace {
TWinControl* g_hostFocus = nullptr;  // host: the control that has the keyboard focus
}

TWinControl::~TWinControl() {
  // The pointer does not own its control, so it must be cleared here or Focused() would compare
  // against a dead address.
  if (g_hostFocus == this) g_hostFocus = nullptr;
  DestroyNativeWindow();
}

// Puts the control's stored state into a new child window. Without a form handle it returns with
// hwnd_ null, and the setters then change only the stored fields until a later call succeeds.
void TWinControl::CreateNativeWindow() {
#ifdef _WIN32
  if (hwnd_) return;
  TForm* form = OwningForm();
  if (!form || !form->HandleAllocated()) return;
  TPoint o = FormOffset();
  DWORD style = NativeStyle() | WS_CHILD | (VisibleOnForm(this) ? WS_VISIBLE : 0) |
                (Enabled() ? 0 : WS_DISABLED);
  hwnd_ = ::CreateWindowExW(NativeExStyle(), NativeClass(), W(NativeText()), style, o.x, o.y,
                            Width(), Height(), static_cast<HWND>(form->Handle()), nullptr,
                            ::GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) return;
  ::SendMessageW(H(hwnd_), WM_SETFONT, reinterpret_cast<WPARAM>(CachedFont(Font)), FALSE);
  // Comes last because the overrides send messages to hwnd_.
  NativeCreated();
#endif
}

void TWinControl::DestroyNativeWindow() {
#ifdef _WIN32
  if (hwnd_) ::DestroyWindow(H(hwnd_));
#endif
  // From here on the getters answer from the stored fields again.
  hwnd_ = nullptr;
}

void TWinControl::UpdateWindowPlacement() {
#ifdef _WIN32
  if (hwnd_) {
    TPoint o = FormOffset();
    ::SetWindowPos(H(hwnd_), nullptr, o.x, o.y, Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    ::ShowWindow(H(hwnd_), VisibleOnForm(this) ? SW_SHOWNA : SW_HIDE);
  }
#endif
  TControl::UpdateWindowPlacement();
}

void TWinControl::SetEnabled(bool v) {
  TControl::SetEnabled(v);
#ifdef _WIN32
  if (hwnd_) ::EnableWindow(H(hwnd_), v ? TRUE : FALSE);
#endif
}

void TWinControl::SetFocus() {
#ifdef _WIN32
  // Without a native window the request is dropped, not remembered for later.
  if (hwnd_) ::SetFocus(H(hwnd_));
#else
  g_hostFocus = this;
#endif
}

bool TWinControl::Focused() const {
#ifdef _WIN32
  return hwnd_ && ::GetFocus() == H(hwnd_);
#else
  return g_hostFocus == this;
#endif
}

// Check box.
TCheckBox::TCheckBox(TControl* parent) : TWinControl(parent) { SetBounds(0, 0, 97, 17); }

unsigned long TCheckBox::NativeStyle() const {
#ifdef _WIN32
  return BS_AUTOCHECKBOX | WS_TABSTOP;
#else
  return 0;
#endif
}

bool TCheckBox::Checked() const {
#ifdef _WIN32
  if (hwnd_) return ::SendMessageW(H(hwnd_), BM_GETCHECK, 0, 0) == BST_CHECKED;
#endif
  return checked_;
}

void TCheckBox::SetChecked(bool on) {
  checked_ = on;
#ifdef _WIN32
  if (hwnd_) ::SendMessageW(H(hwnd_), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
#endif
}

void TCheckBox::SetCaption(const std::u16string& text) {
  caption_ = text;
#ifdef _WIN32
  if (hwnd_) ::SetWindowTextW(H(hwnd_), W(caption_));
#endif
}

// A new native box starts unchecked, so a state set before the window existed is sent to it now.
void TCheckBox::NativeCreated() { SetChecked(checked_); }

void TCheckBox::UserToggle() {
  if (!Enabled()) return;
  SetChecked(!Checked());
  // BM_SETCHECK sends no BN_CLICKED, so Click() is called here and runs once on Windows and host
  // alike.
  Click();
}

void TCheckBox::HandleCommand(unsigned code) {
#ifdef _WIN32
  if (code == BN_CLICKED) {
    // BS_AUTOCHECKBOX has flipped the mark by now; the copy keeps checked_ right for Click() and
    // after the window is gone.
    checked_ = Checked();
    Click();
  }
#else
  (void)code;
#endif
}

// Edit.
TEdit::TEdit(TControl* parent) : TWinControl(parent) {
  Color = clWindow;
  SetBounds(0, 0, 121, 21);
}

unsigned long TEdit::NativeStyle() const {
#ifdef _WIN32
  return ES_AUTOHSCROLL | WS_TABSTOP;
#else
  return 0;
#endif
}

unsigned long TEdit::NativeExStyle() const {
#ifdef _WIN32
  return WS_EX_CLIENTEDGE;
#else
  return 0;
#endif
}

std::u16string TEdit::Text() const {
#ifdef _WIN32
  if (hwnd_) {
    int n = ::GetWindowTextLengthW(H(hwnd_));
    // One extra element takes the NUL that GetWindowTextW writes. For "abc" n is 3, the buffer
    // holds 4 and got is 3, so the resize drops the NUL.
    std::u16string s(static_cast<size_t>(n) + 1, u'\0');
    int got = ::GetWindowTextW(H(hwnd_), reinterpret_cast<wchar_t*>(s.data()), n + 1);
    s.resize(static_cast<size_t>(std::max(got, 0)));
    return s;
  }
#endif
  return text_;
}

void TEdit::SetText(const std::u16string& text) {
  text_ = text;
#ifdef _WIN32
  if (hwnd_) {
    ::SetWindowTextW(H(hwnd_), W(text_));  // EN_CHANGE calls OnChange
    // HandleCommand has the OnChange call for this path; falling through would make a second one.
    return;
  }
#endif
  if (OnChange) OnChange(this);
}

void TEdit::UserType(const std::u16string& text) { SetText(text); }

void TEdit::HandleCommand(unsigned code) {
#ifdef _WIN32
  if (code == EN_CHANGE) {
    text_ = Text();
    if (OnChange) OnChange(this);
  }
#else
  (void)code;
#endif
}

// Progress bar.
TProgressBar::TProgressBar(TControl* parent) : TWinControl(parent) { SetBounds(0, 0, 150, 17); }

const wchar_t* TProgressBar::NativeClass() const {
#ifdef _WIN32
  return PROGRESS_CLASSW;
#else
  return L"msctls_progress32";
#endif
}

unsigned long TProgressBar::NativeStyle() const { return 0; }

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  // An inverted range collapses to its lower end, because std::clamp needs min_ <= max_:
  // SetRange(10, 5) gives 10..10 and position 10.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
#ifdef _WIN32
  if (hwnd_) ::SendMessageW(H(hwnd_), PBM_SETRANGE32, min_, max_);
#endif
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
#ifdef _WIN32
  if (hwnd_) ::SendMessageW(H(hwnd_), PBM_SETPOS, position_, 0);
#endif
}

// The range goes first: a new bar runs from 0 to 100 and would cut a position of 500 to 100.
void TProgressBar::NativeCreated() {
#ifdef _WIN32
  ::SendMessageW(H(hwnd_), PBM_SETRANGE32, min_, max_);
  ::SendMessageW(H(hwnd_), PBM_SETPOS, position_, 0);
#endif
}

}  // namespace setup
