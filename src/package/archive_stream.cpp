#include "package/archive_stream.h"

#include <LzmaDec.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "package/lzma_alone.h"

namespace setup {
namespace {

constexpr size_t kStreamHeaderSize = kLzmaStreamHeaderSize;
constexpr size_t kRangeCoderInitSize = kLzmaRangeCoderInitSize;

}  // namespace

// The SDK's decoder with the window as its dictionary (allocated here, so that it can be smaller
// than the dictionary when the archive is).
struct ArchiveStream::Decoder {
  CLzmaDec lzma;
  Decoder() { LzmaDec_Construct(&lzma); }
  ~Decoder() {
    LzmaDec_FreeProbs(&lzma, &kLzmaHeapAlloc);
    std::free(lzma.dic);
  }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

ArchiveStream::ArchiveStream() = default;
ArchiveStream::~ArchiveStream() = default;

PackageResult ArchiveStream::Fail(PackageResult result) {
  failure_ = result;
  return result;
}

PackageResult ArchiveStream::Open(IPackageBytes& package, const PackageHeader& header, size_t pieceSize) {
  failure_ = PKG_DECODE_FAILED;
  package_ = &package;
  const uint64_t length = header.PackedSize;
  if (length < kStreamHeaderSize + kRangeCoderInitSize) return failure_;
  uint8_t streamHeader[kStreamHeaderSize];
  if (!package.ReadAt(kPackageHeaderSize, streamHeader, kStreamHeaderSize)) return failure_;
  uint64_t declared = 0;
  for (int i = 7; i >= 0; --i) declared = (declared << 8) | streamHeader[LZMA_PROPS_SIZE + i];
  // Above 32 bits (the all-0xFF marker of a size not given in advance too): no archive of ours.
  if (declared > 0xFFFFFFFFull) return failure_;
  if (declared != header.UnpackedSize) return Fail(PKG_BAD_SIZE);
  size_ = declared;

  CLzmaProps props;
  if (LzmaProps_Decode(&props, streamHeader, LZMA_PROPS_SIZE) != SZ_OK) return failure_;
  // A window of the dictionary's size holds every byte a match can reach back to; an archive
  // smaller than the dictionary never wraps, so its own size is enough.
  window_ = static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(props.dicSize, size_)));
  decoder_ = std::make_unique<Decoder>();
  CLzmaDec& lzma = decoder_->lzma;
  if (LzmaDec_AllocateProbs(&lzma, streamHeader, LZMA_PROPS_SIZE, &kLzmaHeapAlloc) != SZ_OK) return failure_;
  lzma.dic = static_cast<Byte*>(std::malloc(window_));
  if (!lzma.dic) return failure_;
  lzma.dicBufSize = window_;
  LzmaDec_Init(&lzma);

  pieceSize_ = static_cast<size_t>(std::max<uint64_t>(1, std::min<uint64_t>(pieceSize, length - kStreamHeaderSize)));
  piece_.reset(new (std::nothrow) uint8_t[pieceSize_]);
  if (!piece_) return failure_;
  packedAt_ = kPackageHeaderSize + kStreamHeaderSize;
  packedEnd_ = kPackageHeaderSize + length;
  pieceUsed_ = pieceFilled_ = 0;
  position_ = 0;
  finishedWithMark_ = false;
  failure_ = PKG_OK;
  return PKG_OK;
}

bool ArchiveStream::Refill() {
  if (packedAt_ >= packedEnd_) return false;
  const size_t count = static_cast<size_t>(std::min<uint64_t>(pieceSize_, packedEnd_ - packedAt_));
  if (!package_->ReadAt(packedAt_, piece_.get(), count)) return false;
  packedAt_ += count;
  pieceUsed_ = 0;
  pieceFilled_ = count;
  return true;
}

PackageResult ArchiveStream::Next(uint64_t limit, const uint8_t*& data, size_t& size) {
  size = 0;
  if (failure_ != PKG_OK) return failure_;
  if (Left() == 0 || limit == 0) return PKG_BAD_SIZE;  // nothing is left to hand over: a caller's miscount
  if (finishedWithMark_) return Fail(PKG_BAD_SIZE);
  CLzmaDec& lzma = decoder_->lzma;
  if (lzma.dicPos == lzma.dicBufSize) lzma.dicPos = 0;  // the ring wraps: the bytes there were taken
  const SizeT start = lzma.dicPos;
  const uint64_t want = std::min<uint64_t>({limit, Left(), kStreamStep, lzma.dicBufSize - start});
  const SizeT dicLimit = start + static_cast<SizeT>(want);
  while (lzma.dicPos == start) {
    if (pieceUsed_ == pieceFilled_ && !Refill()) return Fail(PKG_DECODE_FAILED);  // packed bytes end early
    SizeT inLength = pieceFilled_ - pieceUsed_;
    ELzmaStatus status = LZMA_STATUS_NOT_SPECIFIED;
    if (LzmaDec_DecodeToDic(&lzma, dicLimit, piece_.get() + pieceUsed_, &inLength, LZMA_FINISH_ANY, &status) != SZ_OK)
      return Fail(PKG_DECODE_FAILED);
    pieceUsed_ += inLength;
    if (status == LZMA_STATUS_FINISHED_WITH_MARK) {
      finishedWithMark_ = true;
      if (lzma.dicPos == start) return Fail(PKG_BAD_SIZE);  // the end mark before the declared size
    } else if (lzma.dicPos == start && inLength == 0 && status != LZMA_STATUS_NEEDS_MORE_INPUT) {
      return Fail(PKG_DECODE_FAILED);  // no progress: never expected of the decoder
    }
  }
  data = lzma.dic + start;
  size = lzma.dicPos - start;
  position_ += size;
  return PKG_OK;
}

PackageResult ArchiveStream::ReadInto(uint64_t size, std::string& out) {
  while (size > 0) {
    const uint8_t* data = nullptr;
    size_t got = 0;
    if (const PackageResult r = Next(size, data, got); r != PKG_OK) return r;
    try {
      out.append(reinterpret_cast<const char*>(data), got);
    } catch (const std::bad_alloc&) {
      return Fail(PKG_DECODE_FAILED);  // no memory, as for the window
    }
    size -= got;
  }
  return failure_;
}

PackageResult ArchiveStream::Skip(uint64_t size) {
  while (size > 0) {
    const uint8_t* data = nullptr;
    size_t got = 0;
    if (const PackageResult r = Next(size, data, got); r != PKG_OK) return r;
    size -= got;
  }
  return failure_;
}

}  // namespace setup
