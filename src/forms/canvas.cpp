/*
 * Draws pictures, fills, frames and lines of text onto a bitmap in the caller's coordinates.
 * Operations are logged in those coordinates, then shifted by the origin and limited to the clip,
 * because the raw rows written to have no bounds checks. This relies on the clip staying within
 * the bitmap, so it has to be reset when the bitmap changes size. Text is measured and drawn by
 * one replaceable engine that canvases share.
 */
#include "forms/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace setup {

TSize HostTextEngine::Measure(const TFont& font, std::u16string_view line) {
  int h = std::abs(font.Height);
  int w = 0;
  for (char16_t c : line) w += c < 0x100 ? (h + 1) / 2 : h;
  return {w, h + 2};
}

namespace {
TTextEngine* g_engine = nullptr;
}  // namespace

TTextEngine& DefaultTextEngine();  // per platform

// Looked up on each call, so a newly set engine also serves canvases that already exist.
TTextEngine& TextEngine() { return g_engine ? *g_engine : DefaultTextEngine(); }
void SetTextEngine(TTextEngine* engine) { g_engine = engine; }

TCanvas::TCanvas(TBitmap& target) : target_(target) { ResetTransform(); }
TCanvas::~TCanvas() = default;

void TCanvas::ResetTransform() {
  originX_ = originY_ = 0;
  clip_ = {0, 0, target_.Width(), target_.Height()};
}

void TCanvas::SetClip(const TRect& c) { clip_ = c.Intersect({0, 0, target_.Width(), target_.Height()}); }

void TCanvas::Draw(int x, int y, const TBitmap& picture) {
  TRect at{x + originX_, y + originY_, x + originX_ + picture.Width(), y + originY_ + picture.Height()};
  // Logged before clipping: the entry has the picture's full rectangle even when little or none of
  // it is visible.
  if (recording_) log_.push_back({TCanvasOp::Draw, at.Offset(-originX_, -originY_)});
  TRect r = at.Intersect(clip_);
  for (int py = r.top; py < r.bottom; ++py) {
    TPixel* d = target_.Row(py);
    const TPixel* s = picture.Row(py - at.top);
    // at.left may be negative: with -3, bitmap column 0 takes picture column 3.
    for (int px = r.left; px < r.right; ++px) d[px] = BlendOver(d[px], s[px - at.left]);
  }
}

void TCanvas::FillRect(const TRect& rect) {
  if (Brush.Style == TBrushStyle::bsClear) return;
  if (recording_) log_.push_back({TCanvasOp::Fill, rect, ColorToRgb(Brush.Color)});
  TRect r = rect.Offset(originX_, originY_).Intersect(clip_);
  TPixel p = PixelOf(Brush.Color);
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(target_.Row(y) + r.left, r.Width(), p);
}

void TCanvas::FrameRect(const TRect& rect) {
  if (Brush.Style == TBrushStyle::bsClear || rect.Empty()) return;
  if (recording_) log_.push_back({TCanvasOp::Frame, rect, ColorToRgb(Brush.Color)});
  // Recording pauses so that the log gets one Frame entry and not four Fill entries as well. The
  // corners are filled twice, which changes nothing as fills overwrite.
  bool rec = recording_;
  recording_ = false;
  FillRect({rect.left, rect.top, rect.right, rect.top + 1});
  FillRect({rect.left, rect.bottom - 1, rect.right, rect.bottom});
  FillRect({rect.left, rect.top, rect.left + 1, rect.bottom});
  FillRect({rect.right - 1, rect.top, rect.right, rect.bottom});
  recording_ = rec;
}

TSize TCanvas::TextExtent(std::u16string_view text) { return TextEngine().Measure(Font, text); }

void TCanvas::TextOut(int x, int y, std::u16string_view text) {
  TSize size = TextExtent(text);
  TRect box{x, y, x + size.cx, y + size.cy};
  if (Brush.Style != TBrushStyle::bsClear) {
    bool rec = recording_;
    recording_ = false;
    FillRect(box);
    recording_ = rec;
  }
  if (recording_) {
    TCanvasOp op{TCanvasOp::Text, box, ColorToRgb(Font.Color)};
    op.text = std::u16string(text);
    op.font = Font;
    log_.push_back(std::move(op));
  }
  // The clip is already in bitmap pixels, so only the position needs the origin added.
  TextEngine().Draw(target_, clip_, x + originX_, y + originY_, Font, text);
}

}  // namespace setup
