/*
 * Keeps a region as a plain list of rectangles, each of which flips the membership of the points
 * it contains.
 */
#include "forms/region.h"

#include <algorithm>

namespace setup {

void TRegion::Xor(const TRect& r) {
  if (!r.Empty()) rects_.push_back(r);
}

bool TRegion::Contains(int x, int y) const {
  bool in = false;
  for (const TRect& r : rects_)
    if (r.Contains(x, y)) in = !in;
  return in;
}

TRect TRegion::Bounds() const {
  if (rects_.empty()) return {};
  TRect b = rects_.front();
  for (const TRect& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

TRegion CutCornerRegion(int w, int h, int dx, int dy) {
  TRegion rgn(TRect{dx, dy, dx + w, dy + h});
  const TRect corners[] = {
      {0, 0, 2, 1},         {0, 1, 1, 2},         {w - 2, 0, w, 1},     {w - 1, 1, w, 2},
      {0, h - 1, 2, h},     {0, h - 2, 1, h - 1}, {w - 2, h - 1, w, h}, {w - 1, h - 2, w, h - 1},
  };
  // With w = h = 10 and no offset, (0,0) lies in the full rectangle and one corner strip, so two
  // flips leave it outside; (2,0) flips once and stays in.
  for (const TRect& r : corners) rgn.Xor(r.Offset(dx, dy));
  return rgn;
}

}  // namespace setup
