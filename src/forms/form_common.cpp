// Platform-independent part of TForm: painting through the buffer, mouse and key routing, close.
#include <algorithm>

#include "forms/application.h"
#include "forms/form.h"

namespace setup {

// Children are searched from last to first, the reverse of the painting order, so the control
// painted on top wins. lx and ly are written only on a hit and are relative to the control
// returned: with a panel at (10, 20) holding a child at (5, 5), form point (18, 30) is (8, 10) in
// the panel and (3, 5) in the child.
TControl* TForm::HitChild(TControl& container, int x, int y, int& lx, int& ly) {
  const auto& kids = container.Children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    TControl* c = *it;
    // A disabled control does not block the mouse; the search goes on to whatever lies beneath it.
    // Windowed controls are passed over because the system sends their mouse messages to their own
    // windows.
    if (!c->Visible() || !c->Enabled() || c->IsWindowed()) continue;
    int cx = x - c->Left(), cy = y - c->Top();
    if (!c->BoundsRect().Contains(x, y) || !c->HitTest(cx, cy)) continue;
    if (c->IsContainer()) {
      if (TControl* inner = HitChild(*c, cx, cy, lx, ly)) return inner;
    }
    lx = cx;
    ly = cy;
    return c;
  }
  return nullptr;
}

TControl* TForm::ControlAt(int x, int y) {
  int lx = 0, ly = 0;
  return HitChild(*this, x, y, lx, ly);
}

namespace {
// Coordinates may be negative or beyond the control's size, since a captured control keeps getting
// the mouse after the pointer has left it.
TPoint Local(TForm* form, TControl* c, int x, int y) {
  if (!c || c == form) return {x, y};
  TPoint o = c->FormOffset();
  return {x - o.x, y - o.y};
}
unsigned ButtonBit(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbLeft: return ssLeft;
    case TMouseButton::mbRight: return ssRight;
    default: return ssMiddle;
  }
}
}  // namespace

// Enter and leave follow the control under the pointer; while a control holds the capture only
// that control hears about its own enter and leave.
static void TrackHover(TForm* form, TControl*& mouseControl, TControl* capture, TControl* hit) {
  // An unchanged control returns here, so enter and leave come once per change. The new control is
  // stored even when the capture silences its notification: with A pressed, moving from A to B
  // tells A it was left and tells B nothing, and moving back tells A it was entered.
  if (hit == mouseControl) return;
  TControl* old = mouseControl;
  mouseControl = hit;
  if (old && old->Enabled() && (!capture || old == capture)) old->DoMouseLeave();
  if (hit && hit->Enabled() && (!capture || hit == capture)) hit->DoMouseEnter();
  (void)form;
}

void TForm::DispatchMouseMove(int x, int y, TShiftState shift) {
  TControl* hit = ControlAt(x, y);
  TrackHover(this, mouseControl_, captureControl_, hit);
  TControl* target = captureControl_ ? captureControl_ : hit;
  if (!target) target = this;
  if (!target->Enabled()) return;
  TPoint p = Local(this, target, x, y);
  target->DoMouseMove(shift | buttonsDown_, p.x, p.y);
}

void TForm::DispatchMouseDown(TMouseButton button, int x, int y, TShiftState shift) {
  TControl* hit = ControlAt(x, y);
  TrackHover(this, mouseControl_, captureControl_, hit);
  // Only the first button pressed chooses the capture; a second button pressed meanwhile goes to
  // the same control, wherever the pointer is.
  if (buttonsDown_ == 0) captureControl_ = hit ? hit : this;
  buttonsDown_ |= ButtonBit(button);
  TControl* target = captureControl_ ? captureControl_ : this;
  if (button == TMouseButton::mbLeft) {
    leftPressed_ = true;
    clickControl_ = target;
  }
  if (!target->Enabled()) return;
  TPoint p = Local(this, target, x, y);
  target->DoMouseDown(button, shift | buttonsDown_, p.x, p.y);
}

void TForm::DispatchMouseUp(TMouseButton button, int x, int y, TShiftState shift) {
  TControl* target = captureControl_;
  if (!target) target = ControlAt(x, y);
  if (!target) target = this;
  buttonsDown_ &= ~ButtonBit(button);
  TPoint p = Local(this, target, x, y);
  // The click is decided before the press state is cleared below. The release must fall inside the
  // control: at a width of 80, x from 0 to 79 counts and 80 does not.
  bool click = button == TMouseButton::mbLeft && leftPressed_ && clickControl_ == target &&
               p.x >= 0 && p.y >= 0 && p.x < target->Width() && p.y < target->Height();
  if (button == TMouseButton::mbLeft) {
    leftPressed_ = false;
    clickControl_ = nullptr;
  }
  // The press state is settled before any handler runs, so a click handler that shows a modal form
  // or closes this one does not leave a stale capture behind.
  if (buttonsDown_ == 0) captureControl_ = nullptr;
  if (target->Enabled()) {
    if (click) target->Click();
    // The click may have hidden or closed things; the control itself is still alive.
    if (target->Enabled()) target->DoMouseUp(button, shift | buttonsDown_, p.x, p.y);
  }
  if (!captureControl_) TrackHover(this, mouseControl_, nullptr, ControlAt(x, y));
}

void TForm::DispatchMouseLeaveWindow() {
  // While a button is held the hover state stays as it is; DispatchMouseUp brings it up to date
  // after the last release.
  if (captureControl_) return;
  TrackHover(this, mouseControl_, nullptr, nullptr);
}

// Clearing clickControl_ and leftPressed_ as well keeps a later release from counting as a click.
// The hovered control is kept, so it can still be told when the pointer leaves it.
void TForm::CancelMouseCapture() {
  captureControl_ = nullptr;
  clickControl_ = nullptr;
  buttonsDown_ = 0;
  leftPressed_ = false;
}

void TForm::DispatchChar(char16_t ch) { KeyPress(ch); }

void TForm::KeyPress(char16_t& key) {
  if (OnKeyPress) OnKeyPress(this, key);
}

// This takes the normal routing, so if the control is disabled or covered at its centre, whatever
// ControlAt finds there gets the click instead.
void TForm::ClickControl(TControl& c) {
  TPoint o = c.FormOffset();
  int x = o.x + c.Width() / 2, y = o.y + c.Height() / 2;
  DispatchMouseMove(x, y);
  DispatchMouseDown(TMouseButton::mbLeft, x, y);
  DispatchMouseUp(TMouseButton::mbLeft, x, y);
}

void TForm::Close() {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) OnClose(this, action);
  if (action == TCloseAction::caNone) return;
  // A modal form is not hidden here: setting ModalResult ends the loop in ShowModal, which then
  // hides it. A result that a handler has already chosen is kept.
  if (modal_) {
    if (ModalResult == mrNone) ModalResult = mrCancel;
    return;
  }
  if (Application().MainForm() == this) {
    Hide();
    Application().Terminate();
    return;
  }
  Hide();
}

// ox and oy are the parent's origin in form coordinates. The clip shrinks at each level, so a
// child cannot draw outside its ancestors: a parent spanning 10 to 60 with a child at 40, 30 wide,
// gives the child 50 to 80, clipped to 50 to 60.
void TForm::PaintControl(TControl& c, TCanvas& canvas, int ox, int oy, const TRect& clip) {
  if (!c.Visible() || c.IsWindowed()) return;
  TRect r = c.BoundsRect().Offset(ox, oy);
  TRect cclip = r.Intersect(clip);
  if (cclip.Empty()) return;
  // All controls share one canvas, so origin, clip, font and brush are set anew for each;
  // otherwise the settings of the control painted before would carry over.
  canvas.SetOrigin(r.left, r.top);
  canvas.SetClip(cclip);
  canvas.Font = c.Font;
  canvas.Brush = TBrush{};
  c.Paint(canvas);
  for (TControl* child : c.Children()) PaintControl(*child, canvas, r.left, r.top, cclip);
}

void TForm::PaintTo(TBitmap& target, bool recording, std::vector<TCanvasOp>* log) {
  if (target.Width() != Width() || target.Height() != Height()) target.SetSize(Width(), Height());
  TCanvas& canvas = target.Canvas();
  canvas.ResetTransform();
  canvas.Log().clear();
  canvas.SetRecording(recording);
  canvas.Brush = TBrush{Color, TBrushStyle::bsSolid};
  canvas.FillRect({0, 0, Width(), Height()});
  TRect all{0, 0, Width(), Height()};
  for (TControl* child : Children()) PaintControl(*child, canvas, 0, 0, all);
  canvas.ResetTransform();
  canvas.SetRecording(false);
  // Moving leaves the canvas's log in an unspecified state, hence the clear that follows. Without
  // a log pointer the recorded operations are dropped.
  if (log) *log = std::move(canvas.Log());
  canvas.Log().clear();
}

intptr_t TForm::HandleMessage(unsigned, uintptr_t, intptr_t, bool& handled) {
  handled = false;
  return 0;
}

void TForm::StartSystemMove() {
  // The capture has to go first: the system's move loop takes over the mouse, and the form may
  // never see the button-up that belongs to this press.
  ReleaseMouseCapture();
  Perform(kWmSysCommand, kScDragMove, 0);
}

}  // namespace setup
