// The LZMA-alone stream as the package carries it, and the SDK allocator both decoders give it.
#pragma once

#include <LzmaDec.h>

#include <cstddef>
#include <cstdlib>

namespace setup {

// Properties (5 bytes) and the unpacked size (8 bytes, little-endian) before the packed bytes.
inline constexpr size_t kLzmaStreamHeaderSize = LZMA_PROPS_SIZE + 8;
// The decoder's first read: fewer packed bytes than this is no stream.
inline constexpr size_t kLzmaRangeCoderInitSize = 5;

// malloc/free for the SDK (probability tables); a zero-size request gets no block.
inline void* LzmaAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
inline void LzmaFree(void*, void* address) { std::free(address); }
inline ISzAlloc kLzmaHeapAlloc = {LzmaAlloc, LzmaFree};

}  // namespace setup
