// Little-endian fields of a PE image or resource held in a byte vector, at byte offsets the caller
// has checked against the vector's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "package/little_endian.h"
#include "package_writer.h"

namespace packtool {

inline uint16_t Get16(const Bytes& b, size_t at) { return setup::LoadLe16(b.data() + at); }
inline uint32_t Get32(const Bytes& b, size_t at) { return setup::LoadLe32(b.data() + at); }
inline void Put16(Bytes& b, size_t at, uint16_t v) { setup::StoreLe16(b.data() + at, v); }
inline void Put32(Bytes& b, size_t at, uint32_t v) { setup::StoreLe32(b.data() + at, v); }

}  // namespace packtool
