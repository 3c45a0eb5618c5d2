// LZMA-alone decoding straight into the output stream's memory (the decoder uses the output as
// its dictionary, so its only allocation of its own is the probability table).
#include <LzmaDec.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "package/package.h"

namespace setup {
namespace {

constexpr size_t kStreamHeaderSize = LZMA_PROPS_SIZE + 8;

void* SzAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void SzFree(void*, void* address) { std::free(address); }

}  // namespace

bool TSevenZipClass::DecodeBuffer(const uint8_t* source, size_t length, TMemoryStream& output) {
  output.Clear();
  if (source == nullptr || length < kStreamHeaderSize) return false;

  uint8_t header[kStreamHeaderSize];
  std::memcpy(header, source, kStreamHeaderSize);
  uint64_t declared = 0;
  for (int i = 7; i >= 0; --i) declared = (declared << 8) | header[LZMA_PROPS_SIZE + i];
  // The format keeps the size in the low four bytes. Anything above 32 bits (including the
  // all-0xFF marker of a size not given in advance) is refused instead of being truncated.
  if (declared > 0xFFFFFFFFull) return false;

  // The declared size is taken as address space, not filled: the decoder writes from the front
  // and never touches what lies beyond the end of its stream, so a package that declares 4 GiB
  // and ends after a few bytes costs a few pages (and a 32-bit process refuses it here).
  try {
    output.SetSizeUnwritten(declared);
  } catch (const std::bad_alloc&) {
    output.Clear();
    return false;
  }

  ISzAlloc alloc = {SzAlloc, SzFree};
  SizeT destLength = static_cast<SizeT>(declared);
  SizeT sourceLength = length - kStreamHeaderSize;
  ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
  const SRes result = LzmaDecode(output.Memory(), &destLength, source + kStreamHeaderSize, &sourceLength,
                                 header, LZMA_PROPS_SIZE, LZMA_FINISH_ANY, &status, &alloc);
  // A stream whose end (its end mark, or its input) comes before the declared size leaves the
  // tail undecoded: the output keeps only what was decoded, so the caller's size test sees the
  // shortfall, and the rest of the block goes back unwritten.
  if (destLength < declared) output.SetSizeUnwritten(destLength);
  return result == SZ_OK;
}

}  // namespace setup
