// The region as the system's region object, for SetWindowRgn.
#include <windows.h>

#include <vector>

#include "forms/region_win32.h"

namespace setup {

UniqueRegion ToHrgn(const TRegion& region) {
  const std::vector<TRect>& rects = region.Rects();
  if (rects.empty()) return UniqueRegion(::CreateRectRgn(0, 0, 0, 0));
  UniqueRegion rgn(::CreateRectRgn(rects[0].left, rects[0].top, rects[0].right, rects[0].bottom));
  if (!rgn) return rgn;
  for (size_t i = 1; i < rects.size(); ++i) {
    const TRect& r = rects[i];
    const UniqueRegion part(::CreateRectRgn(r.left, r.top, r.right, r.bottom));
    if (!part) continue;
    ::CombineRgn(rgn.Get(), rgn.Get(), part.Get(), RGN_XOR);
  }
  return rgn;
}

}  // namespace setup
