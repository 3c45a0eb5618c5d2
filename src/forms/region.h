// A window region as a list of rectangles combined by exclusive-or: a point belongs to the region
// when an odd number of the rectangles contain it. That is exact for the platform's RGN_XOR
// combination, which is all the setup's shaped windows use.
#pragma once

#include <vector>

#include "forms/types.h"

#ifdef _WIN32
#include "platform/win32_handles.h"
#endif

namespace setup {

class TRegion {
 public:
  TRegion() = default;
  explicit TRegion(const TRect& r) { rects_.push_back(r); }

  // Combines a rectangle by exclusive-or (empty rectangles are ignored).
  void Xor(const TRect& r);
  bool Contains(int x, int y) const;
  bool Empty() const { return rects_.empty(); }
  const std::vector<TRect>& Rects() const { return rects_; }
  // Smallest rectangle around every member pixel's rectangle.
  TRect Bounds() const;

#ifdef _WIN32
  // A new region (CreateRectRgn + CombineRgn RGN_XOR), to be handed on with SetWindowRgn (release
  // it once the window has taken it). Empty when the platform refuses.
  UniqueRegion ToHrgn() const;
#endif

 private:
  std::vector<TRect> rects_;
};

// The cut-corner region of the setup's windows: the rectangle (dx,dy)-(dx+w,dy+h) less three
// pixels at each corner (the two outermost pixels of the edge row and the outermost pixel of the
// next row), removed as eight one-pixel-high rectangles by exclusive-or.
TRegion CutCornerRegion(int w, int h, int dx = 0, int dy = 0);

}  // namespace setup
