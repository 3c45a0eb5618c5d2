// The region as the system's region object (Windows builds only).
#pragma once

#include "forms/region.h"
#include "platform/win32_handles.h"

namespace setup {

// A new region (CreateRectRgn + CombineRgn RGN_XOR), to be handed on with SetWindowRgn (release
// it once the window has taken it). Empty when the platform refuses.
UniqueRegion ToHrgn(const TRegion& region);

}  // namespace setup
