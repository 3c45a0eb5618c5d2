/*
 * Splits the caption into lines once to measure it and again to paint it, so both walk the same
 * lines. Caption and auto-size changes run AdjustSize, which leaves the position alone.
 */
#include "forms/label.h"

#include <algorithm>
#include <vector>

namespace setup {

namespace {
// The views point into `text`, which must outlive the result and stay unchanged meanwhile.
std::vector<std::u16string_view> Lines(const std::u16string& text) {
  std::vector<std::u16string_view> lines;
  std::u16string_view rest(text);
  for (;;) {
    size_t lf = rest.find(u'\n');
    std::u16string_view line = rest.substr(0, lf);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    // Pushed before the end test, so the last piece counts even when empty: "a\n" gives "a" and an
    // empty line, and "" gives one empty line.
    lines.push_back(line);
    if (lf == std::u16string_view::npos) break;
    rest.remove_prefix(lf + 1);
  }
  return lines;
}
}  // namespace

TLabel::TLabel(TControl* parent) : TControl(parent) {
  if (parent) Color = parent->Color;
  SetBounds(0, 0, 65, 17);
}

void TLabel::SetCaption(const std::u16string& text) {
  if (text == caption_) return;
  caption_ = text;
  AdjustSize();
  Invalidate();
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  AdjustSize();
}

void TLabel::AdjustSize() {
  if (!autoSize_) return;
  TTextEngine& engine = TextEngine();
  int w = 0, h = 0;
  for (std::u16string_view line : Lines(caption_)) {
    TSize s = engine.Measure(Font, line);
    w = std::max(w, s.cx);
    h += s.cy;
  }
  SetBounds(Left(), Top(), w, h);
}

void TLabel::Paint(TCanvas& canvas) {
  if (!Transparent) {
    canvas.Brush = TBrush{Color, TBrushStyle::bsSolid};
    canvas.FillRect({0, 0, Width(), Height()});
  }
  canvas.Brush.Style = TBrushStyle::bsClear;
  canvas.Font = Font;
  if (!Enabled()) canvas.Font.Color = clGray;
  int y = 0;
  for (std::u16string_view line : Lines(caption_)) {
    canvas.TextOut(0, y, line);
    y += canvas.TextHeight(line);
  }
}

}  // namespace setup
