// GDI text: fonts by name, height, weight, underline and character set; drawing into a TBitmap
// through a small DIB section so glyphs blend with the pixels already there.
#include <windows.h>

#include <cstring>
#include <map>
#include <tuple>

#include "forms/canvas.h"
#include "forms/gdi_win32.h"
#include "platform/text.h"
#include "platform/win32_handles.h"

namespace setup {

// The key holds the five attributes that go into the LOGFONTW, so equal fonts share one handle.
// Colour is left out because Draw sets it on the device context.
HFONT CachedFont(const TFont& font) {
  using Key = std::tuple<std::u16string, int, bool, bool, int>;
  static std::map<Key, HFONT> cache;  // lives until process exit, by design
  Key key{font.Name, font.Height, font.Bold, font.Underline, font.Charset};
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  LOGFONTW lf{};
  lf.lfHeight = font.Height;
  lf.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfUnderline = font.Underline ? TRUE : FALSE;
  lf.lfCharSet = static_cast<BYTE>(font.Charset);
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // Copies one character less than the array holds; the zeroed `lf` supplies the terminator for a
  // name that is cut off.
  wcsncpy(lf.lfFaceName, W(font.Name), LF_FACESIZE - 1);
  HFONT h = ::CreateFontIndirectW(&lf);
  // The fallback is cached too, so a font that failed is not tried again. A stock object needs no
  // deletion.
  if (!h) h = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  cache.emplace(key, h);
  return h;
}

namespace {

class GdiTextEngine : public TTextEngine {
 public:
  GdiTextEngine() : dc_(::CreateCompatibleDC(nullptr)) {}

  TSize Measure(const TFont& font, std::u16string_view line) override {
    const DcSelection selected(dc_.Get(), CachedFont(font));
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc_.Get(), &tm);
    SIZE sz{0, 0};
    // An empty line keeps width 0 but still returns the font's height, so blank lines take up
    // space.
    if (!line.empty())
      ::GetTextExtentPoint32W(dc_.Get(), reinterpret_cast<const wchar_t*>(line.data()),
                              static_cast<int>(line.size()), &sz);
    return {sz.cx, tm.tmHeight};
  }

  // Copies the affected pixels into a DIB section, lets GDI draw the text over them, then takes
  // back just the pixels whose colour changed.
  void Draw(TBitmap& target, const TRect& clip, int x, int y, const TFont& font,
            std::u16string_view line) override {
    if (line.empty()) return;
    TSize size = Measure(font, line);
    // Only the visible part gets a bitmap. Text 40 wide at x = -5 with a clip of 0..100 gives a
    // box of 0..35, and TextOutW then starts at -5 - 0 = -5.
    TRect box = TRect{x, y, x + size.cx, y + size.cy}.Intersect(clip);
    box = box.Intersect({0, 0, target.Width(), target.Height()});
    if (box.Empty()) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = box.Width();
    // A negative height makes the DIB top-down, so its row 0 is the box's top row, as in the
    // target.
    bi.bmiHeader.biHeight = -box.Height();
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap dib(::CreateDIBSection(dc_.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return;
    auto* px = static_cast<TPixel*>(bits);
    // At 32 bits per pixel DIB rows have no padding, so the width is also the stride in pixels.
    const int w = box.Width();
    for (int row = 0; row < box.Height(); ++row)
      std::memcpy(px + static_cast<size_t>(row) * w, target.Row(box.top + row) + box.left,
                  sizeof(TPixel) * w);
    // Selected back in reverse order at the end, before the DIB section is deleted.
    const DcSelection selectedBitmap(dc_.Get(), dib.Get());
    const DcSelection selectedFont(dc_.Get(), CachedFont(font));
    ::SetBkMode(dc_.Get(), TRANSPARENT);
    ::SetTextColor(dc_.Get(), ColorToRgb(font.Color));
    ::TextOutW(dc_.Get(), x - box.left, y - box.top, reinterpret_cast<const wchar_t*>(line.data()),
               static_cast<int>(line.size()));
    ::GdiFlush();
    // These reads must follow GdiFlush, as GDI may batch drawing calls and leave the bits stale
    // until then.
    for (int row = 0; row < box.Height(); ++row) {
      TPixel* dst = target.Row(box.top + row) + box.left;
      const TPixel* src = px + static_cast<size_t>(row) * w;
      for (int col = 0; col < w; ++col) {
        // GDI leaves the alpha byte alone or clears it; a changed colour is an opaque glyph pixel.
        if ((src[col] & 0xFFFFFF) != (dst[col] & 0xFFFFFF)) dst[col] = src[col] | 0xFF000000u;
      }
    }
  }

 private:
  UniqueMemoryDc dc_;
};

}  // namespace

TTextEngine& DefaultTextEngine() {
  static GdiTextEngine engine;
  return engine;
}

TColor ColorToRgb(TColor color) {
  // Other colours keep their low 24 bits. For 0xFF00000F the low byte, 15, is the index given to
  // GetSysColor.
  if ((color & kSystemColorFlag) != kSystemColorFlag) return color & 0xFFFFFF;
  return ::GetSysColor(static_cast<int>(color & 0xFF)) & 0xFFFFFF;
}

}  // namespace setup
