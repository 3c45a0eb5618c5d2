/*
 * Keeps the tree of controls consistent and turns changes of place, size or visibility into
 * repaints of the form. Parents and children point at each other with raw pointers, so attaching,
 * moving and destroying a control update both ends. A move marks the area covered before and the
 * one covered after, and a repaint request reaches the form only if the control and its parents
 * are visible. Window placement is passed down the same tree.
 */
#include "forms/control.h"

#include <algorithm>

#include "forms/form.h"

namespace setup {

TControl::TControl(TControl* parent) {
  if (parent) {
    Font = parent->Font;
    SetParent(parent);
  }
}

TControl::~TControl() {
  owned_.clear();  // owned children first; they leave children_ themselves
  // Children left here are owned elsewhere. Without this their destructors would call RemoveChild
  // on a freed parent.
  for (TControl* c : children_) c->parent_ = nullptr;
  children_.clear();
  if (parent_) {
    // The form keeps plain pointers to the control under the mouse and the capturing one. Both are
    // cleared here so that later mouse routing does not reach a destroyed control.
    if (TForm* form = parent_->OwningForm()) {
      if (form->mouseControl_ == this) form->mouseControl_ = nullptr;
      if (form->captureControl_ == this) form->captureControl_ = nullptr;
    }
    parent_->RemoveChild(this);
  }
}

void TControl::RemoveChild(TControl* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void TControl::SetParent(TControl* parent) {
  if (parent == parent_) return;
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  UpdateWindowPlacement();
  Invalidate();
}

void TControl::BringToFront() {
  if (!parent_) return;
  parent_->RemoveChild(this);
  parent_->children_.push_back(this);
  Invalidate();
}

TForm* TControl::OwningForm() {
  TControl* c = this;
  while (c->parent_) c = c->parent_;
  // The root of a detached tree is an ordinary control, so the flag is checked before the cast.
  return c->isForm_ ? static_cast<TForm*>(c) : nullptr;
}

TPoint TControl::FormOffset() const {
  TPoint p;
  // The form's own position is left out: a label at (5, 3) in a panel at (10, 20) gives (15, 23).
  for (const TControl* c = this; c && !c->isForm_; c = c->parent_) {
    p.x += c->left_;
    p.y += c->top_;
  }
  return p;
}

bool TControl::Showing() const {
  for (const TControl* c = this; c; c = c->parent_)
    if (!c->visible_) return false;
  return true;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (left == left_ && top == top_ && width == width_ && height == height_) return;
  bool sized = width != width_ || height != height_;
  // Must come before the fields change, since Invalidate computes the area from them. Resize comes
  // last, so its handler sees the final bounds.
  Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  UpdateWindowPlacement();
  Invalidate();
  if (sized) Resize();
}

void TControl::SetFont(const TFont& font) {
  Font = font;
  // A child with ParentFont off also shields its own descendants, as the recursion stops there.
  for (TControl* c : children_)
    if (c->ParentFont) c->SetFont(font);
  Invalidate();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  // Hiding has to invalidate first: once visible_ is false, Invalidate returns early. For showing,
  // the call at the end does the work.
  if (!v) Invalidate();
  visible_ = v;
  if (!v) {
    if (TForm* form = OwningForm()) {
      if (form->captureControl_ == this) form->captureControl_ = nullptr;
    }
  }
  UpdateWindowPlacement();
  Invalidate();
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  Invalidate();
}

void TControl::Invalidate() {
  if (isForm_) return;
  TForm* form = OwningForm();
  if (!form || !Showing()) return;
  TPoint o = FormOffset();
  form->InvalidateRect({o.x, o.y, o.x + width_, o.y + height_});
}

void TControl::Paint(TCanvas&) {}

void TControl::DoMouseEnter() {
  if (OnMouseEnterEvent) OnMouseEnterEvent(this);
}
void TControl::DoMouseLeave() {
  if (OnMouseLeaveEvent) OnMouseLeaveEvent(this);
}
void TControl::DoMouseDown(TMouseButton b, TShiftState s, int x, int y) {
  if (OnMouseDownEvent) OnMouseDownEvent(this, b, s, x, y);
}
void TControl::DoMouseUp(TMouseButton b, TShiftState s, int x, int y) {
  if (OnMouseUpEvent) OnMouseUpEvent(this, b, s, x, y);
}
void TControl::DoMouseMove(TShiftState s, int x, int y) {
  if (OnMouseMoveEvent) OnMouseMoveEvent(this, s, x, y);
}
void TControl::Click() {
  if (OnClick) OnClick(this);
}
void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// A graphic control has no window to move, but windowed controls may sit below it at any depth.
void TControl::UpdateWindowPlacement() {
  for (TControl* c : children_) c->UpdateWindowPlacement();
}

}  // namespace setup
