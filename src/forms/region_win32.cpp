// The region as the system's region object, for SetWindowRgn.
#include <windows.h>

#include "forms/region.h"

namespace setup {

UniqueRegion TRegion::ToHrgn() const {
  // A region without rectangles asks for a valid, empty handle, so a null result means that
  // creation failed.
  if (rects_.empty()) return UniqueRegion(::CreateRectRgn(0, 0, 0, 0));
  UniqueRegion rgn(::CreateRectRgn(rects_[0].left, rects_[0].top, rects_[0].right, rects_[0].bottom));
  if (!rgn) return rgn;
  // Starts at 1 because rectangle 0 already seeds the region; combining it again would cancel it.
  for (size_t i = 1; i < rects_.size(); ++i) {
    const TRect& r = rects_[i];
    const UniqueRegion part(::CreateRectRgn(r.left, r.top, r.right, r.bottom));
    if (!part) continue;
    ::CombineRgn(rgn.Get(), rgn.Get(), part.Get(), RGN_XOR);
  }
  return rgn;
}

}  // namespace setup
