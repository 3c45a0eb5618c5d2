// A graphic text control. Lines are separated by LF (CR LF counts as one break). With AutoSize
// (default) its width is that of its longest line and its height one line height per line (an
// empty caption is one line); Transparent draws the text straight on what lies beneath, else the
// area is filled with Color first.
#pragma once

#include <string>

#include "forms/control.h"

namespace setup {

class TLabel : public TControl {
 public:
  explicit TLabel(TControl* parent);

  const std::u16string& Caption() const { return caption_; }
  void SetCaption(const std::u16string& text);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent = false;
  // Call after changing Font so an auto-sized label measures again.
  void AdjustSize();

  void Paint(TCanvas& canvas) override;

 private:
  std::u16string caption_;
  bool autoSize_ = true;
};

}  // namespace setup
