// LZMA-alone decoding straight into the output stream's memory (the decoder uses the output as
// its dictionary, so its only allocations of its own are the probability table and one piece of
// input). The input is read in pieces from the package's bytes, never held whole.
#include <LzmaDec.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "package/lzma_alone.h"
#include "package/package.h"

namespace setup {
namespace {

constexpr size_t kStreamHeaderSize = kLzmaStreamHeaderSize;
constexpr size_t kRangeCoderInitSize = kLzmaRangeCoderInitSize;

// The probability table, freed on every way out.
class ProbsOwner {
 public:
  ProbsOwner(CLzmaDec& decoder, ISzAlloc& alloc) : decoder_(decoder), alloc_(alloc) {}
  ~ProbsOwner() { LzmaDec_FreeProbs(&decoder_, &alloc_); }
  ProbsOwner(const ProbsOwner&) = delete;
  ProbsOwner& operator=(const ProbsOwner&) = delete;

 private:
  CLzmaDec& decoder_;
  ISzAlloc& alloc_;
};

}  // namespace

bool TSevenZipClass::Decode(IPackageBytes& source, uint64_t offset, uint64_t length, TMemoryStream& output,
                            size_t pieceSize, ReadyCount* ready, uint64_t stopAt) {
  output.Clear();
  if (length < kStreamHeaderSize) return false;

  uint8_t header[kStreamHeaderSize];
  if (!source.ReadAt(offset, header, kStreamHeaderSize)) return false;
  uint64_t declared = 0;
  for (int i = 7; i >= 0; --i) declared = (declared << 8) | header[LZMA_PROPS_SIZE + i];
  // The format keeps the size in the low four bytes. Anything above 32 bits (including the
  // all-0xFF marker of a size not given in advance) is refused instead of being truncated.
  if (declared > 0xFFFFFFFFull) return false;
  // Only the front is wanted: the output (the decoder's dictionary) holds just that much.
  const uint64_t target = std::min(declared, stopAt);
  const uint64_t packedLength = length - kStreamHeaderSize;
  if (packedLength < kRangeCoderInitSize) return false;

  pieceSize = std::max<size_t>(pieceSize, 1);
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[pieceSize]);
  if (!piece) return false;

  // The declared size is taken as address space, not filled: the decoder writes from the front
  // and never touches what lies beyond the end of its stream, so a package that declares 4 GiB
  // and ends after a few bytes costs a few pages (and a 32-bit process refuses it here).
  try {
    output.SetSizeUnwritten(target);
  } catch (const std::bad_alloc&) {
    output.Clear();
    return false;
  }

  ISzAlloc& alloc = kLzmaHeapAlloc;
  CLzmaDec decoder;
  LzmaDec_Construct(&decoder);
  if (LzmaDec_AllocateProbs(&decoder, header, LZMA_PROPS_SIZE, &alloc) != SZ_OK) {
    output.Clear();
    return false;
  }
  ProbsOwner probs(decoder, alloc);
  decoder.dic = output.Memory();
  decoder.dicBufSize = static_cast<SizeT>(target);
  LzmaDec_Init(&decoder);

  // Each piece is fed whole; the decoder keeps across calls what a piece ends in the middle of.
  // It stops at the declared size or at its end mark; input after that is not read. At least one
  // call is made, so even an empty output has its range coder's first bytes checked.
  bool ok = true;
  bool finished = false;
  ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
  uint64_t done = 0;
  while (!finished && done < packedLength) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(pieceSize, packedLength - done));
    if (!source.ReadAt(offset + kStreamHeaderSize + done, piece.get(), count)) {
      ok = false;
      break;
    }
    size_t used = 0;
    while (used < count && !finished) {
      SizeT inLength = count - used;
      const SizeT before = decoder.dicPos;
      // A reader waits for the bytes: they are handed over at least every kPublishStep bytes.
      const SizeT limit = ready ? static_cast<SizeT>(std::min<uint64_t>(target, uint64_t{before} + kPublishStep))
                                : static_cast<SizeT>(target);
      if (LzmaDec_DecodeToDic(&decoder, limit, piece.get() + used, &inLength, LZMA_FINISH_ANY, &status) != SZ_OK) {
        ok = false;
        break;
      }
      used += inLength;
      if (ready) {
        ready->Publish(decoder.dicPos);
        if (ready->Cancelled()) {
          ok = false;
          break;
        }
      }
      finished = status == LZMA_STATUS_FINISHED_WITH_MARK ||
                 (status != LZMA_STATUS_NEEDS_MORE_INPUT && decoder.dicPos >= target);
      if (!finished && inLength == 0 && decoder.dicPos == before) finished = true;  // no progress: stop
    }
    if (!ok) break;
    done += used;
  }
  // All input taken and the decoder still wants more: the stream ends early.
  // (A step that ended at its publishing limit as the input ran out counts the same.)
  if (ok && (status == LZMA_STATUS_NEEDS_MORE_INPUT || !finished)) ok = false;

  // A stream whose end (its end mark, or its input) comes before the declared size leaves the
  // tail undecoded: the output keeps only what was decoded, so the caller's size test sees the
  // shortfall, and the rest of the block goes back unwritten.
  // A reader may be using the published bytes: the block stays where it is.
  if (decoder.dicPos < target && !ready) output.SetSizeUnwritten(decoder.dicPos);
  return ok;
}

}  // namespace setup
