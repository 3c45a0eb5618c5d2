// Headless TForm: no window; messages are delivered by Perform and the application's queue.
#include "forms/application.h"
#include "forms/form.h"

namespace setup {

namespace {
constexpr int kHostScreenWidth = 1024;
constexpr int kHostScreenHeight = 768;
}  // namespace

TForm::TForm() {
  isForm_ = true;
  // With false, SetVisible creates no window, so a form can be constructed and given its size and
  // options before HandleNeeded runs.
  SetVisible(false);
  Application().RegisterForm(this);
}

TForm::~TForm() { Application().UnregisterForm(this); }

void TForm::HandleNeeded() {
  if (created_) return;
  // Marked before CreateWnd runs, so a HandleNeeded call from inside an override returns at once
  // instead of recursing.
  created_ = true;
  CreateWnd();
}
bool TForm::HandleAllocated() const { return created_; }
void TForm::SetCaption(const std::u16string& caption) { Caption = caption; }
void TForm::CreateWnd() { CreateChildWindows(*this); }

void TForm::CreateChildWindows(TControl& c) {
  for (TControl* child : c.Children()) {
    if (child->IsWindowed()) static_cast<TWinControl*>(child)->CreateNativeWindow();
    CreateChildWindows(*child);
  }
}
void TForm::DestroyChildWindows(TControl&) {}

void TForm::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

void TForm::UpdateWindowPlacement() { TControl::UpdateWindowPlacement(); }

void TForm::SetVisible(bool v) {
  if (v) {
    HandleNeeded();
    // Centring happens at the first show only; later shows keep the position the form has by then.
    // A 400 by 300 form lands at (312, 234) on the 1024 by 768 host screen.
    if (!shownOnce_ && Position == TFormPosition::poScreenCenter)
      TControl::SetBounds((kHostScreenWidth - Width()) / 2, (kHostScreenHeight - Height()) / 2,
                          Width(), Height());
    shownOnce_ = true;
  }
  TControl::SetVisible(v);
}

int TForm::ShowModal() {
  // Both fields are set before Show, so a Close during showing is treated as modal and its result
  // survives. A result set before ShowModal is discarded.
  modal_ = true;
  ModalResult = mrNone;
  Show();
  while (ModalResult == mrNone && Visible() && !Application().Terminated()) {
    Application().ProcessMessages();
    // The messages just processed may have ended the form, in which case the hook must not run on
    // it. Otherwise the hook plays the user's part, and the loop repeats until something sets
    // ModalResult, hides the form or terminates the application.
    if (ModalResult != mrNone || !Visible()) break;
    if (Application().ModalHook) {
      Application().ModalHook(*this);
    } else {
      Application().HandleOneMessage();
    }
  }
  Hide();
  modal_ = false;
  return ModalResult;
}

void TForm::SetWindowRegion(std::optional<TRegion> region) {
  HandleNeeded();
  region_ = std::move(region);
}

// The headless window procedure: like the Win32 one, it lets no exception out.
intptr_t TForm::Perform(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  try {
    bool handled = false;
    intptr_t r = HandleMessage(msg, wParam, lParam, handled);
    if (handled) return r;
    // The low four bits of a system command are masked off before comparing: 0xF012 & 0xFFF0 is
    // 0xF010.
    if (msg == kWmSysCommand && (wParam & 0xFFF0) == 0xF010) ++SystemMoveCount;
    if (msg == kWmClose) Close();
  } catch (...) {
    Application().HandleException();
  }
  return 0;
}

bool TForm::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  Application().HostPost(this, msg, wParam, lParam);
  return true;
}

void TForm::InvalidateRect(const TRect&) {}
void TForm::Update() {}
intptr_t TForm::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  return Perform(msg, wParam, lParam);
}

void ReleaseMouseCapture() {
  for (TForm* f : Application().Forms()) f->CancelMouseCapture();
}

TColor ColorToRgb(TColor color) {
  // A colour without the system flag keeps its low 24 bits. A flagged one carries an index in its
  // low byte, mapped to fixed values so that host rendering does not depend on a desktop theme; an
  // index of 15 gives 0xF0F0F0.
  if ((color & kSystemColorFlag) != kSystemColorFlag) return color & 0xFFFFFF;
  switch (color & 0xFF) {
    case 5: return 0xFFFFFF;    // window
    case 8: return 0x000000;    // window text
    case 15: return 0xF0F0F0;   // button face
    case 28: return 0xF2E4D7;   // gradient inactive caption
    default: return 0x808080;
  }
}

}  // namespace setup
