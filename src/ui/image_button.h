// TImageButton: a windowless picture button. It shows one of four pictures by its display state
// (normal, pointer over it, pressed or marked, disabled), draws an optional caption centred over
// the picture, takes its size from its normal picture, and can carry a focus mark that at most
// one button of a numbered group shows at a time (groups are program-wide, through GroupList).
//
// It has no keyboard handling; clicks are the base control's click (left press and release over
// the button). While disabled every mouse operation does nothing, user handlers included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/picture.h"

namespace setup {

enum IMGBTNSTATUS : int32_t { ibsNormal = 0, ibsHot = 1, ibsDown = 2, ibsGray = 3 };

class TImageButton : public TControl {
 public:
  explicit TImageButton(TControl* parent);
  ~TImageButton() override;

  // Pictures, owned for the button's life and never replaced: the setters copy into them.
  TPicture NormalPicture;
  TPicture HotPicture;
  TPicture DownPicture;
  TPicture GrayPicture;
  std::u16string Caption;
  bool Focused = false;           // holds the focus mark (write through SetBtnFocus)
  IMGBTNSTATUS FStatus = ibsNormal;
  int32_t LeftSpace = 0;          // pixels added to the caption's centred left
  uint16_t GroupIndex = 0;        // focus group; 0 = none

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;

  // Buttons in the order they took the mark; shared by every form of the program.
  static std::vector<TImageButton*> GroupList;

  virtual void SetCaption(const std::u16string& caption);
  virtual void SetBtnFocus(bool b);
  virtual void SetNormalPicture(const TPicture& p);
  virtual void SetHotPicture(const TPicture& p);
  virtual void SetDownPicture(const TPicture& p);
  virtual void SetGrayPicture(const TPicture& p);
  virtual void SetLeftSpace(int32_t space);
  virtual void MouseDown(TControl* sender, TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TControl* sender, TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TControl* sender, TShiftState shift, int x, int y);
  virtual void MouseEnter(TControl* sender);
  virtual void MouseLeave(TControl* sender);
  void SetWidth(int w) override;
  void SetHeight(int h) override;
  virtual void Resize(TControl* sender);
  using TControl::Resize;

  void SetEnabled(bool b) override;
  void Paint(TCanvas& canvas) override;

  // If `state` differs from FStatus: store it and repaint.
  void SetStatus(IMGBTNSTATUS state);
  // Takes the mark from the first button in GroupList with this button's group and removes
  // that entry; nothing when none matches.
  void UnfocusGroup();
  // Removes this button's first entry from GroupList, if any. (A button without a group is
  // appended each time it takes the mark, so it can hold several entries; the destructor removes
  // them all.)
  void RemoveFromGroup();
  // NormalPicture changed: take its size (when it holds an image), repaint.
  void OnPictureChange(TControl* sender);

  // Base control notifications, routed to the virtual handlers above.
  void DoMouseEnter() override;
  void DoMouseLeave() override;
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void DoMouseMove(TShiftState shift, int x, int y) override;
  void Resize() override;

 private:
  // White at first; clear once a caption has been drawn (frames of empty pictures then vanish).
  TBrush paintBrush_;
};

}  // namespace setup
