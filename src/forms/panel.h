// A panel: a graphic container that fills its area with Color (unless ParentBackground/clear)
// and holds controls. Hiding a panel hides everything on it, windowed controls included.
#pragma once

#include "forms/control.h"

namespace setup {

class TPanel : public TControl {
 public:
  explicit TPanel(TControl* parent);

  bool IsContainer() const override { return true; }
  // When false the panel draws no background of its own (children cover it anyway).
  bool FillBackground = true;
  bool DoubleBuffered = true;  // always: the form paints everything through one buffer
  int TabOrder = 0;

  void Paint(TCanvas& canvas) override;
};

}  // namespace setup
