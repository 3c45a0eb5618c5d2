// PNG pictures decoded into 32-bit bitmaps with alpha (stb_image). An undecodable picture gives
// an empty bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "forms/bitmap.h"

namespace setup {

TBitmap LoadPngMemory(const uint8_t* data, size_t size);
TBitmap LoadPngFile(const std::string& path);
// Windows: the RT_RCDATA resource `name` of the running module; empty when missing.
// Host: the file <name>.png (or <name in lower case>.png) in the folder set by
// SetPngResourceFolder (tests), else empty.
TBitmap LoadPngResource(const std::u16string& name);
void SetPngResourceFolder(const std::string& folder);

// Encodes a bitmap as an uncompressed-deflate PNG with alpha (tests, screenshots of the headless
// renderer). Never fails for a non-empty bitmap.
std::vector<uint8_t> EncodePng(const TBitmap& bitmap);

}  // namespace setup
