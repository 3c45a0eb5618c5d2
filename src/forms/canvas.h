// Drawing surface over a TBitmap: pictures with alpha, fills, frames and text.
//
// A canvas has an origin and a clip rectangle (both in bitmap pixels), so a control paints in its
// own coordinates. Every operation is also appended to a log when recording is on, so tests can
// check what was drawn (text in particular, whose pixels depend on the platform's fonts).
//
// Text goes through a TTextEngine seam: Windows measures and draws with GDI fonts; the host uses
// fixed metrics (see HostTextEngine) and draws no glyphs, so layouts are deterministic in tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/bitmap.h"
#include "forms/types.h"

namespace setup {

constexpr int kDefaultCharset = 1;
constexpr int kGb2312Charset = 134;

struct TFont {
  std::u16string Name = u"Tahoma";
  // Platform convention: negative = character height in pixels, positive = cell height.
  int Height = -12;
  TColor Color = clWindowText;
  bool Bold = false;
  bool Underline = false;
  int Charset = kDefaultCharset;
  bool operator==(const TFont&) const = default;
};

enum class TBrushStyle { bsSolid, bsClear };
struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

// Measures and draws one line of text. Implementations must be usable from the UI thread only.
class TTextEngine {
 public:
  virtual ~TTextEngine() = default;
  // Width and height of one line in `font` (height = the font's line height, even when empty).
  virtual TSize Measure(const TFont& font, std::u16string_view line) = 0;
  // Draws one line with its top-left at (x, y) in bitmap pixels, only inside `clip`, no background.
  virtual void Draw(TBitmap& target, const TRect& clip, int x, int y, const TFont& font,
                    std::u16string_view line) = 0;
};

// Fixed metrics for the host: a character below U+0100 is (|h| + 1) / 2 pixels wide, any other
// |h| pixels; the line height is |h| + 2 (14 for the usual -12 font); bold adds nothing. Draw()
// draws no pixels.
class HostTextEngine : public TTextEngine {
 public:
  TSize Measure(const TFont& font, std::u16string_view line) override;
  void Draw(TBitmap&, const TRect&, int, int, const TFont&, std::u16string_view) override {}
};

// The engine that canvases and auto-sizing labels use: GDI on Windows, HostTextEngine on the
// host. Tests may install their own (nullptr restores the default); the caller keeps ownership.
TTextEngine& TextEngine();
void SetTextEngine(TTextEngine* engine);

// One logged drawing operation (recording canvases only).
struct TCanvasOp {
  enum Kind { Draw, Fill, Frame, Text } kind;
  TRect rect;             // in canvas (origin-relative) coordinates
  TColor color = 0;       // fill/frame: brush colour; text: font colour (resolved)
  std::u16string text;    // Text only
  TFont font;             // Text only
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& target);
  ~TCanvas();

  TBitmap& Target() { return target_; }

  TFont Font;
  TBrush Brush;

  // Origin (where canvas (0,0) is in the bitmap) and clip (in bitmap pixels; never exceeds it).
  void SetOrigin(int x, int y) { originX_ = x; originY_ = y; }
  TPoint Origin() const { return {originX_, originY_}; }
  void SetClip(const TRect& clipInBitmap);
  TRect Clip() const { return clip_; }
  // Clip back to the whole bitmap, origin 0.
  void ResetTransform();

  // Blends `picture` with its alpha at (x, y).
  void Draw(int x, int y, const TBitmap& picture);
  // Fills with the brush colour (nothing when the brush is clear).
  void FillRect(const TRect& r);
  // One-pixel frame in the brush colour, as the platform's FrameRect (nothing when clear).
  void FrameRect(const TRect& r);
  // One line of text in Font at (x, y) (top-left); a solid brush fills the text box first.
  void TextOut(int x, int y, std::u16string_view text);
  int TextWidth(std::u16string_view text) { return TextExtent(text).cx; }
  int TextHeight(std::u16string_view text) { return TextExtent(text).cy; }
  TSize TextExtent(std::u16string_view text);

  void SetRecording(bool on) { recording_ = on; }
  std::vector<TCanvasOp>& Log() { return log_; }

 private:
  TBitmap& target_;
  int originX_ = 0;
  int originY_ = 0;
  TRect clip_;
  bool recording_ = false;
  std::vector<TCanvasOp> log_;
};

}  // namespace setup
