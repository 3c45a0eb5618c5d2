/*
 * Fills the panel's whole area with Color, or paints nothing when FillBackground is off.
 */
#include "forms/panel.h"

namespace setup {

TPanel::TPanel(TControl* parent) : TControl(parent) { SetBounds(0, 0, 185, 41); }

void TPanel::Paint(TCanvas& canvas) {
  if (!FillBackground) return;
  canvas.Brush = TBrush{Color, TBrushStyle::bsSolid};
  canvas.FillRect({0, 0, Width(), Height()});
}

}  // namespace setup
