// The control model: a tree of controls in stacking order, each with a position relative to its
// parent, visibility, enabled flag, font, cursor and mouse events.
//
// Graphic controls (images, labels, picture buttons, panels) have no window of their own: the
// form paints them onto its double buffer, parents before children, siblings lowest first, and
// routes the mouse to the top-most visible, enabled one under the pointer. Windowed controls
// (TWinControl: edit, check box, progress bar) are real child windows of the form on Windows
// (parented to the form's window, placed at their position summed over their graphic parents,
// shown only while they and all their parents are visible) and plain state objects on the host.
//
// Ownership: a control created with a parent appends itself to the parent's children and removes
// itself when destroyed; a parent does not free plain children (forms usually hold their controls
// as members). Controls made with NewChild<T>() are owned and freed by their parent.
// A parent destroyed first orphans its remaining children.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forms/canvas.h"
#include "forms/types.h"

namespace setup {

class TControl;
class TForm;

using TNotifyEvent = std::function<void(TControl* sender)>;
using TMouseEvent =
    std::function<void(TControl* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TControl* sender, TShiftState shift, int x, int y)>;

class TControl {
 public:
  explicit TControl(TControl* parent = nullptr);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  // Creates a child owned by `parent`.
  template <typename T, typename... Args>
  static T& NewChild(TControl& parent, Args&&... args) {
    auto child = std::make_unique<T>(&parent, std::forward<Args>(args)...);
    T& ref = *child;
    parent.owned_.push_back(std::move(child));
    return ref;
  }

  TControl* Parent() const { return parent_; }
  // Moves the control to another parent (appended on top of its new siblings).
  void SetParent(TControl* parent);
  const std::vector<TControl*>& Children() const { return children_; }
  // Raises the control to the top of its siblings.
  void BringToFront();
  // The form this control is on (itself for a form), or nullptr.
  TForm* OwningForm();

  // Position relative to the parent, size.
  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
  // Position of this control's (0,0) on its form's client area.
  TPoint FormOffset() const;
  // Central size-and-position setter: stores, calls Resize() when the size changed, repaints.
  virtual void SetBounds(int left, int top, int width, int height);
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  virtual void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  virtual void SetHeight(int v) { SetBounds(left_, top_, width_, v); }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible and all parents visible (a form counts as visible here when its Visible flag is set).
  bool Showing() const;

  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  TFont Font;          // controls take their parent's font when created
  // Sets Font here and in every descendant whose ParentFont is on (recursively), as a form's
  // font reaches its controls. Fonts of windowed controls are applied when their window is made.
  void SetFont(const TFont& font);
  bool ParentFont = true;
  TColor Color = clBtnFace;
  TCursor Cursor = TCursor::crDefault;
  std::u16string Name;  // for diagnostics only

  // Events, called by the default mouse handlers below.
  TNotifyEvent OnClick;
  TNotifyEvent OnMouseEnterEvent;
  TNotifyEvent OnMouseLeaveEvent;
  TMouseEvent OnMouseDownEvent;
  TMouseEvent OnMouseUpEvent;
  TMouseMoveEvent OnMouseMoveEvent;
  TNotifyEvent OnResize;

  // Asks for a repaint of this control's area (graphic) or window (windowed).
  virtual void Invalidate();
  // Graphic controls paint themselves in their own coordinates (origin and clip already set).
  // The default paints nothing.
  virtual void Paint(TCanvas& canvas);

  // Mouse notifications, called by the form's routing with control-relative coordinates; only
  // while the control is enabled. The defaults call the events above.
  virtual void DoMouseEnter();
  virtual void DoMouseLeave();
  virtual void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void DoMouseMove(TShiftState shift, int x, int y);
  // Left button pressed and released over the control. Default: OnClick.
  virtual void Click();
  // After any change of size. Default: OnResize.
  virtual void Resize();

  // True for controls with a window of their own (TWinControl).
  virtual bool IsWindowed() const { return false; }
  // Whether the pointer at (x, y) (control coordinates) hits this control. Default: inside bounds.
  virtual bool HitTest(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  // Graphic controls that contain others (panels) let the mouse through to their children.
  virtual bool IsContainer() const { return false; }

 protected:
  // Called after visibility or position changes so windowed descendants follow.
  virtual void UpdateWindowPlacement();
  void RemoveChild(TControl* child);

 private:
  friend class TForm;
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;
  std::vector<std::unique_ptr<TControl>> owned_;
  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
 protected:
  bool isForm_ = false;  // set by TForm's constructor
};

// A control with a window of its own (Windows: a child window of the form, created when the form's
// window is created, so build windowed controls before the form is first shown or its Handle is
// asked for, or call CreateNativeWindow() afterwards; host: state only).
class TWinControl : public TControl {
 public:
  explicit TWinControl(TControl* parent);
  ~TWinControl() override;

  bool IsWindowed() const override { return true; }
  int TabOrder = 0;
  // Gives the keyboard focus to the control's window (host: remembered by the form).
  void SetFocus();
  bool Focused() const;

  // Windows: the HWND, or nullptr before the form's window exists. Host: always nullptr.
  void* NativeHandle() const { return hwnd_; }
  // Creates the native window now if the form's window exists (idempotent). Called by the form.
  void CreateNativeWindow();
  void DestroyNativeWindow();

  // Windows: WM_COMMAND notification codes from the window (EN_CHANGE, BN_CLICKED...).
  virtual void HandleCommand(unsigned /*code*/) {}

 protected:
  // Window class, styles and text of the native window (Windows only).
  virtual const wchar_t* NativeClass() const = 0;
  virtual unsigned long NativeStyle() const = 0;
  virtual unsigned long NativeExStyle() const { return 0; }
  virtual std::u16string NativeText() const { return {}; }
  // After the native window was created: push state (text, range, check...) into it.
  virtual void NativeCreated() {}
  void UpdateWindowPlacement() override;
  void SetEnabled(bool v) override;
  void* hwnd_ = nullptr;
};

}  // namespace setup
