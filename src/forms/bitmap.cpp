/*
 * Keeps a picture as one row-major pixel array and converts, blends and stretches its pixels.
 * Resizing and assignment replace the array and then reset an attached canvas, whose clip would
 * otherwise still describe the old size. The canvas is made on first request, belongs to its
 * bitmap and does not travel with copies or moves. Single-pixel access checks its coordinates,
 * while StretchCopy limits its own ranges and then works on raw rows.
 */
#include "forms/bitmap.h"

#include <algorithm>

#include "forms/canvas.h"

namespace setup {

TRect TRect::Intersect(const TRect& o) const {
  TRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
          std::min(bottom, o.bottom)};
  if (r.Empty()) return {};
  return r;
}

TPixel PixelOf(TColor color) {
  TColor c = ColorToRgb(color);
  return MakePixel(RedOf(c), GreenOf(c), BlueOf(c), 255);
}

// The narrowing casts drop the higher bytes, alpha included: 0xFF102030 gives red 0x10, green 0x20
// and blue 0x30.
TColor ColorOf(TPixel p) {
  return Rgb(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
}

TBitmap::TBitmap(int width, int height, TPixel fill) { SetSize(width, height, fill); }

TBitmap::~TBitmap() { delete canvas_; }

// canvas_ stays null in the copy. A canvas refers to the bitmap it was made for, and sharing the
// pointer would delete it twice.
TBitmap::TBitmap(const TBitmap& o) : width_(o.width_), height_(o.height_), pixels_(o.pixels_) {}

TBitmap& TBitmap::operator=(const TBitmap& o) {
  if (this != &o) {
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = o.pixels_;
    if (canvas_) canvas_->ResetTransform();
  }
  return *this;
}

TBitmap::TBitmap(TBitmap&& o) noexcept
    : width_(o.width_), height_(o.height_), pixels_(std::move(o.pixels_)) {
  o.width_ = o.height_ = 0;
  o.pixels_.clear();
}

TBitmap& TBitmap::operator=(TBitmap&& o) noexcept {
  if (this != &o) {
    width_ = o.width_;
    height_ = o.height_;
    pixels_ = std::move(o.pixels_);
    o.width_ = o.height_ = 0;
    o.pixels_.clear();
    if (canvas_) canvas_->ResetTransform();
  }
  return *this;
}

void TBitmap::SetSize(int width, int height, TPixel fill) {
  // Clamped before the cast to size_t, where a negative size would become a huge one.
  width = std::max(width, 0);
  height = std::max(height, 0);
  std::vector<TPixel> next(static_cast<size_t>(width) * height, fill);
  // The part common to both sizes is copied row by row, because the row stride changes with the
  // width. width_ must keep the old stride until this is done.
  int cw = std::min(width, width_), ch = std::min(height, height_);
  for (int y = 0; y < ch; ++y)
    std::copy_n(pixels_.data() + static_cast<size_t>(y) * width_, cw,
                next.data() + static_cast<size_t>(y) * width);
  pixels_ = std::move(next);
  width_ = width;
  height_ = height;
  if (canvas_) canvas_->ResetTransform();
}

TPixel TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void TBitmap::SetPixel(int x, int y, TPixel p) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = p;
}

bool TBitmap::HasTransparency() const {
  return std::any_of(pixels_.begin(), pixels_.end(), [](TPixel p) { return AlphaOf(p) != 255; });
}

TCanvas& TBitmap::Canvas() {
  if (!canvas_) canvas_ = new TCanvas(*this);
  return *canvas_;
}

// White with alpha 128 over opaque black: oa255 is 128 * 255 + 255 * 127 = 65025, each colour
// channel comes to 128 and alpha to 255. The largest numerator, 255 * 65025, fits in 32 bits.
TPixel BlendOver(TPixel dst, TPixel src) {
  unsigned sa = AlphaOf(src);
  if (sa == 255) return src;
  if (sa == 0) return dst;
  unsigned da = AlphaOf(dst);
  // out_a = sa + da (1 - sa); out_c = (sc sa + dc da (1 - sa)) / out_a, all in 0..255 units.
  unsigned oa255 = sa * 255 + da * (255 - sa);  // out_a * 255
  if (oa255 == 0) return 0;
  auto channel = [&](int shift) {
    unsigned sc = (src >> shift) & 0xFF, dc = (dst >> shift) & 0xFF;
    unsigned num = sc * sa * 255 + dc * da * (255 - sa);
    return (num + oa255 / 2) / oa255;
  };
  unsigned oa = (oa255 + 127) / 255;
  return (oa << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
}

void StretchCopy(TBitmap& to, const TRect& dst, const TBitmap& from, const TRect& src) {
  if (dst.Empty() || src.Empty()) return;
  for (int y = std::max(dst.top, 0); y < std::min(dst.bottom, to.Height()); ++y) {
    // Measured from dst.top even when the loop starts lower, so cutting at the bitmap's edge does
    // not shift the picture. Two source rows on four target rows are taken as 0, 0, 1, 1. The
    // product is 64-bit so that large sizes do not overflow.
    int sy = src.top + static_cast<int>(static_cast<int64_t>(y - dst.top) * src.Height() / dst.Height());
    if (sy < 0 || sy >= from.Height()) continue;
    for (int x = std::max(dst.left, 0); x < std::min(dst.right, to.Width()); ++x) {
      int sx = src.left + static_cast<int>(static_cast<int64_t>(x - dst.left) * src.Width() / dst.Width());
      if (sx < 0 || sx >= from.Width()) continue;
      to.Row(y)[x] = from.Row(sy)[sx];
    }
  }
}

}  // namespace setup
