// An in-memory 32-bit picture: B, G, R, A bytes per pixel (little-endian 0xAARRGGBB words),
// rows top-down, straight (not premultiplied) alpha. Portable: drawing, flattening, slicing and
// region making run the same on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "forms/types.h"

namespace setup {

// One pixel word: 0xAARRGGBB.
using TPixel = uint32_t;
constexpr TPixel MakePixel(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
  return (static_cast<TPixel>(a) << 24) | (static_cast<TPixel>(r) << 16) |
         (static_cast<TPixel>(g) << 8) | b;
}
// Opaque pixel of a colour (system colours resolved).
TPixel PixelOf(TColor color);
// Colour (0x00BBGGRR) of a pixel, alpha dropped.
TColor ColorOf(TPixel pixel);
constexpr uint8_t AlphaOf(TPixel p) { return p >> 24; }

class TCanvas;

class TBitmap {
 public:
  TBitmap() = default;
  // w x h pixels, all `fill` (default fully transparent black). Negative sizes count as 0.
  TBitmap(int width, int height, TPixel fill = 0);
  ~TBitmap();
  TBitmap(const TBitmap&);
  TBitmap& operator=(const TBitmap&);
  TBitmap(TBitmap&&) noexcept;
  TBitmap& operator=(TBitmap&&) noexcept;

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }

  // Resizes; existing pixels inside the new size keep their place, new ones are `fill`.
  void SetSize(int width, int height, TPixel fill = 0);

  // Pixel access; coordinates must lie inside (checked by Get/Set, which ignore/return 0 outside).
  TPixel Pixel(int x, int y) const;
  void SetPixel(int x, int y, TPixel p);
  TPixel* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const TPixel* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  TPixel* Data() { return pixels_.data(); }
  const TPixel* Data() const { return pixels_.data(); }

  // True when some pixel is not fully opaque.
  bool HasTransparency() const;

  // A canvas that draws onto this bitmap (created on first use, lives as long as the bitmap).
  TCanvas& Canvas();

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<TPixel> pixels_;
  TCanvas* canvas_ = nullptr;  // owned
};

// Blends `src` over `dst` (source-over, straight alpha). The result is opaque when dst is.
TPixel BlendOver(TPixel dst, TPixel src);

// Copies the rectangle `src` of `from` onto `dst` of `to`, without blending. When the target is
// larger than the source the pixels are repeated (nearest neighbour: target column x takes source
// column src.left + (x - dst.left) * src.Width() / dst.Width(), rows alike); smaller targets sample
// the same way. Parts outside either bitmap are skipped.
void StretchCopy(TBitmap& to, const TRect& dst, const TBitmap& from, const TRect& src);

}  // namespace setup
