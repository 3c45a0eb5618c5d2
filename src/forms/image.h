// A graphic control that shows a picture unscaled at its top-left corner, with the picture's
// alpha. AutoSize makes the control take the picture's size whenever the picture changes.
// Transparent is kept for the layout's sake: pictures are always drawn with their alpha over
// whatever lies beneath.
#pragma once

#include "forms/control.h"
#include "forms/picture.h"

namespace setup {

class TImage : public TControl {
 public:
  explicit TImage(TControl* parent);

  TPicture Picture;
  bool AutoSize = true;
  bool Transparent = false;

  void Paint(TCanvas& canvas) override;

 private:
  void PictureChanged();
};

}  // namespace setup
