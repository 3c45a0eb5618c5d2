/*
 * Hooks the picture's OnChange so that a new, edited or cleared image repaints the control, after
 * resizing it when AutoSize applies.
 */
#include "forms/image.h"

namespace setup {

TImage::TImage(TControl* parent) : TControl(parent) {
  SetBounds(0, 0, 105, 105);
  Picture.OnChange = [this] { PictureChanged(); };
}

void TImage::PictureChanged() {
  if (AutoSize && Picture.HasImage()) SetBounds(Left(), Top(), Picture.Width(), Picture.Height());
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  if (Picture.HasImage()) canvas.Draw(0, 0, Picture.Bitmap());
}

}  // namespace setup
