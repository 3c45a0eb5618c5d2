// MD5 as RFC 1321 defines it. The context is a plain record owned by the caller.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace setup {

struct Md5Context {
  uint32_t state[4];
  uint64_t count;      // bytes processed
  uint8_t buffer[64];  // pending partial block
};

void Md5Init(Md5Context& context);
void Md5Update(Md5Context& context, const void* data, size_t length);
// Writes the 16 digest bytes and then zeroes the whole context.
void Md5Final(uint8_t digest[16], Md5Context& context);

using Md5Digest = std::array<uint8_t, 16>;
// The digest of `length` bytes at `data`, in one call.
Md5Digest Md5Of(const void* data, size_t length);

}  // namespace setup
