/*
 * Shows how far the removal has come and puts its questions and messages to the user. The view
 * owns at most one form, made when progress is first reported, and passes each report on to it.
 * The form has no timer: its animation moves only when ShowProgress is called, so a long step
 * between two reports leaves the picture still.
 */
#include "uninstall/uninstall_form.h"

#include "forms/application.h"
#include "forms/png_image.h"
#include "forms/region.h"
#include "platform/text.h"
#include "ui/msg_box.h"

namespace setup {
namespace {
// With twelve frames of 24 pixels the strip is 288 pixels wide.
constexpr int kFrameSize = 24;  // pixels; the animation strip holds twelve frames left to right
constexpr int kFrameCount = 12;
}  // namespace

TUninstallForm::TUninstallForm() : ImgBK(this), ImgPic(this), ImgDH(this), L_Info(this) {
  Caption = kUninstallTitle;
  StayOnTop = true;
  Position = TFormPosition::poScreenCenter;

  ImgBK.AutoSize = true;
  ImgBK.Transparent = true;
  ImgBK.SetBounds(0, 0, 234, 55);
  ImgBK.Picture.SetBitmap(LoadPngResource(u"WAIT_BK"));

  ImgPic.AutoSize = true;
  ImgPic.Transparent = true;
  ImgPic.SetBounds(19, 16, kFrameSize, kFrameSize);

  // Never shown itself: the hidden image only holds the strip from which ShowProgress cuts its
  // frames.
  ImgDH.Picture.SetBitmap(LoadPngResource(u"WAIT_ANIM"));
  ImgDH.Hide();

  L_Info.Font.Name = u"Tahoma";
  L_Info.Font.Height = -11;
  L_Info.Font.Color = Rgb(81, 144, 189);
  L_Info.Transparent = true;
  L_Info.SetBounds(58, 20, 170, 13);

  // Read after the bitmap is set, because AutoSize may replace the bounds given above; window and
  // region then follow the background.
  const int w = ImgBK.Width();
  const int h = ImgBK.Height();
  SetClientSize(w, h);
  SetWindowRegion(CutCornerRegion(w, h));
}

void TUninstallForm::ShowProgress(const std::u16string& status, int percent) {
  L_Info.SetCaption(status + u" " + IntToText(percent) + u"%");
  TBitmap frame(kFrameSize, kFrameSize);
  // Shifting the strip left brings the wanted frame into the small bitmap: for iFrame 3 it is
  // drawn at x = -72, so its pixels 72 to 95 are the ones kept.
  frame.Canvas().Draw(-kFrameSize * iFrame, 0, ImgDH.Picture.Bitmap());
  ImgPic.Picture.Clear();
  ImgPic.Picture.SetBitmap(std::move(frame));
  ImgPic.Invalidate();
  if (++iFrame == kFrameCount) iFrame = 0;
  // The removal runs on this same thread, so the window gets its paint messages handled here.
  Application().ProcessMessages();
}

bool TUninstallView::Confirm(const std::u16string& text) {
  // Any answer other than Yes counts as a refusal.
  return MsgBoxEx(text, kUninstallTitle, MB_ID5) == MsgBoxAnswer::Yes;
}

void TUninstallView::ShowMessage(const std::u16string& text, bool warning) {
  // The progress window goes before the box opens; a later Progress call would build a new one,
  // starting at frame 0.
  form_.reset();
  MsgBoxEx(text, kUninstallTitle, warning ? MB_ID2 : MB_ID1);
}

void TUninstallView::Progress(const std::u16string& status, int percent) {
  if (!form_) {
    form_ = std::make_unique<TUninstallForm>();
    form_->Show();
  }
  form_->ShowProgress(status, percent);
}

}  // namespace setup
