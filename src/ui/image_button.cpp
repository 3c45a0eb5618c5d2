/*
 * Implements a picture button whose look follows one state value: mouse handlers, focus mark and
 * enabling change it through SetStatus, and Paint picks the picture from it. Size comes from the
 * normal picture: OnPictureChange adopts it, and the width and height setters then hold the button
 * to it. GroupList links buttons across forms, so marking one can change another, and a destroyed
 * button must leave the list.
 */
#include "ui/image_button.h"

#include <algorithm>

namespace setup {

std::vector<TImageButton*> TImageButton::GroupList;

namespace {
constexpr TColor kDisabledCaptionColor = 0x808080;
}  // namespace

TImageButton::TImageButton(TControl* parent) : TControl(parent) {
  TControl::SetBounds(0, 0, 75, 25);
  // Only the normal picture has this handler, as it alone decides the size.
  NormalPicture.OnChange = [this] { OnPictureChange(this); };
}

TImageButton::~TImageButton() {
  // Every entry goes, so that no destroyed button stays in the list.
  size_t before;
  // One pass removes one entry, so the loop ends at the first pass that leaves the size unchanged.
  do {
    before = GroupList.size();
    RemoveFromGroup();
  } while (GroupList.size() != before);
}

void TImageButton::SetStatus(IMGBTNSTATUS state) {
  if (state == FStatus) return;
  FStatus = state;
  Invalidate();
}

void TImageButton::SetCaption(const std::u16string& caption) {
  if (caption == Caption) return;
  Caption = caption;
  Invalidate();
}

void TImageButton::SetLeftSpace(int32_t space) {
  if (space == LeftSpace) return;
  LeftSpace = space;
  Invalidate();
}

void TImageButton::SetBtnFocus(bool b) {
  if (b == Focused) return;
  if (b) {
    SetStatus(ibsDown);
    // The old holder goes before this button is appended, or the search could find the new entry.
    // Focused is still false here, so a leftover entry of this same button is erased without
    // undoing its down state. With A marked and B taking over in the same group, the list goes
    // from A to empty to B.
    if (GroupIndex != 0) UnfocusGroup();
    GroupList.push_back(this);
  } else {
    // The entry in GroupList stays when the mark is dropped directly; UnfocusGroup or the
    // destructor removes it later.
    SetStatus(ibsNormal);
  }
  Focused = b;
}

void TImageButton::UnfocusGroup() {
  const size_t n = GroupList.size();
  for (size_t i = 0; i < n && i < GroupList.size(); ++i) {
    TImageButton* other = GroupList[i];
    if (other->GroupIndex == GroupIndex) {
      // Dropping the mark does not alter GroupList, so index i still names the same entry for the
      // erase.
      other->SetBtnFocus(false);
      GroupList.erase(GroupList.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void TImageButton::RemoveFromGroup() {
  auto it = std::find(GroupList.begin(), GroupList.end(), this);
  if (it != GroupList.end()) GroupList.erase(it);
}

void TImageButton::SetNormalPicture(const TPicture& p) { NormalPicture.Assign(p); }
void TImageButton::SetHotPicture(const TPicture& p) { HotPicture.Assign(p); }
void TImageButton::SetDownPicture(const TPicture& p) { DownPicture.Assign(p); }
void TImageButton::SetGrayPicture(const TPicture& p) { GrayPicture.Assign(p); }

void TImageButton::OnPictureChange(TControl*) {
  if (NormalPicture.HasImage()) {
    SetWidth(NormalPicture.Width());
    SetHeight(NormalPicture.Height());
  }
  Invalidate();
}

// While there is a normal picture, the requested width only triggers a correction. With a picture
// 100 wide, asking for 80 does nothing on a button already 100 wide and gives 100 on one that is
// 75 wide.
void TImageButton::SetWidth(int w) {
  if (w == Width()) return;
  if (NormalPicture.HasImage()) {
    if (Width() == NormalPicture.Width()) return;
    w = NormalPicture.Width();
  }
  TControl::SetWidth(w);
}

void TImageButton::SetHeight(int h) {
  if (h == Height()) return;
  if (NormalPicture.HasImage()) {
    if (Height() == NormalPicture.Height()) return;
    h = NormalPicture.Height();
  }
  TControl::SetHeight(h);
}

// Brings the button back to the picture's size after its bounds were set to something else; once
// both sides match, a further call changes nothing.
void TImageButton::Resize(TControl*) {
  if (!NormalPicture.HasImage()) return;
  if (Width() != NormalPicture.Width()) SetWidth(NormalPicture.Width());
  if (Height() != NormalPicture.Height()) SetHeight(NormalPicture.Height());
}

void TImageButton::Resize() { Resize(this); }

void TImageButton::SetEnabled(bool b) {
  if (b == Enabled()) return;
  // A button keeps its mark while disabled, so enabling it shows the down picture again if Focused
  // is set.
  if (b)
    SetStatus(Focused ? ibsDown : ibsNormal);
  else
    SetStatus(ibsGray);
  TControl::SetEnabled(b);
}

void TImageButton::Paint(TCanvas& canvas) {
  const TPicture* pic = &NormalPicture;
  switch (FStatus) {
    case ibsHot: pic = &HotPicture; break;
    case ibsDown: pic = &DownPicture; break;
    case ibsGray: pic = &GrayPicture; break;
    default: break;
  }
  canvas.Brush = paintBrush_;
  // An empty picture for the current state gives a frame, not the normal picture.
  if (pic->HasImage())
    canvas.Draw(0, 0, pic->Bitmap());
  else
    canvas.FrameRect({0, 0, Width(), Height()});
  if (!Caption.empty()) {
    // The font is set before measuring, since the centring depends on the text's extent. A caption
    // 40 wide on a button 100 wide with LeftSpace 5 starts at x = 30 + 5 = 35.
    canvas.Font = Font;
    TSize ext = canvas.TextExtent(Caption);
    int x = (Width() - ext.cx) / 2 + LeftSpace;
    int y = (Height() - ext.cy) / 2;
    // Only the canvas's copy of the font is greyed, so the button's own Font keeps its colour.
    if (!Enabled()) canvas.Font.Color = kDisabledCaptionColor;
    // A clear brush lets the picture show through behind the letters.
    canvas.Brush.Style = TBrushStyle::bsClear;
    paintBrush_ = canvas.Brush;
    canvas.TextOut(x, y, Caption);
  }
}

void TImageButton::MouseEnter(TControl* sender) {
  if (!Enabled()) return;
  // A marked button keeps its down picture under the pointer, but the user's handler still runs.
  if (!Focused) SetStatus(ibsHot);
  if (OnMouseEnter) OnMouseEnter(sender);
}

void TImageButton::MouseLeave(TControl* sender) {
  if (!Enabled()) return;
  if (!Focused) SetStatus(ibsNormal);
  if (OnMouseLeave) OnMouseLeave(sender);
}

void TImageButton::MouseDown(TControl* sender, TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  SetStatus(ibsDown);
  if (OnMouseDown) OnMouseDown(sender, button, shift, x, y);
}

void TImageButton::MouseUp(TControl* sender, TMouseButton button, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  // After a release an unmarked button shows normal, even with the pointer still over it; hot
  // returns at the next enter.
  if (!Focused) SetStatus(ibsNormal);
  if (OnMouseUp) OnMouseUp(sender, button, shift, x, y);
}

void TImageButton::MouseMove(TControl* sender, TShiftState shift, int x, int y) {
  if (!Enabled()) return;
  if (OnMouseMove) OnMouseMove(sender, shift, x, y);
}

// The button passes itself as sender, and the calls are virtual, so a derived class can override
// the handlers.
void TImageButton::DoMouseEnter() { MouseEnter(this); }
void TImageButton::DoMouseLeave() { MouseLeave(this); }
void TImageButton::DoMouseDown(TMouseButton b, TShiftState s, int x, int y) { MouseDown(this, b, s, x, y); }
void TImageButton::DoMouseUp(TMouseButton b, TShiftState s, int x, int y) { MouseUp(this, b, s, x, y); }
void TImageButton::DoMouseMove(TShiftState s, int x, int y) { MouseMove(this, s, x, y); }

}  // namespace setup
