// Decoding a package's archive front to back without holding it: the LZMA stream is decoded
// through a window of the stream's dictionary size (fewer bytes when the archive is smaller),
// used as a ring, and the caller takes each run of decoded bytes before asking for the next. The
// memory is the window, one piece of packed input and the decoder's probability table, whatever
// the archive's size. The package is read in pieces, as VerifyPackage reads it.
//
// Results, as the whole-archive decoding (UnpackPackage) gives them: PKG_DECODE_FAILED when the
// stream has no valid header, the decoder refuses it, its packed bytes end before the archive does
// or a read of the package fails, or there is no memory for the window; PKG_BAD_SIZE when the
// stream declares a size other than the header's UnpackedSize or ends (its end mark) before it.
// After a failure every call gives that failure again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "package/package.h"
#include "session/package_bytes.h"

namespace setup {

// The most bytes one call of Next hands over: small enough that they are written while still in
// the processor's cache, large enough that a write costs little per byte.
constexpr size_t kStreamStep = 256u << 10;

class ArchiveStream {
 public:
  ArchiveStream();
  ~ArchiveStream();
  ArchiveStream(const ArchiveStream&) = delete;
  ArchiveStream& operator=(const ArchiveStream&) = delete;

  // Reads the stream's header from the packed bytes of `package` (after the package header) and
  // takes memory for the window and the decoder. `package` must outlive the stream.
  PackageResult Open(IPackageBytes& package, const PackageHeader& header, size_t pieceSize = kPackagePieceSize);

  // The next decoded bytes, at least one and at most min(`limit`, kStreamStep): `data` points into
  // the window and stays valid until the next call. Asking past the archive's end is PKG_BAD_SIZE.
  PackageResult Next(uint64_t limit, const uint8_t*& data, size_t& size);
  // The next `size` bytes appended to `out`, or dropped (Skip).
  PackageResult ReadInto(uint64_t size, std::string& out);
  PackageResult Skip(uint64_t size);
  // Decodes what is left of the archive, dropping it: PKG_OK when the whole archive decodes, else
  // the failure. A damaged table is reported with the stream's own failure when it has one.
  PackageResult Finish() { return Skip(Left()); }

  uint64_t Position() const { return position_; }  // bytes handed over so far
  uint64_t Left() const { return size_ - position_; }
  size_t WindowSize() const { return window_; }

 private:
  PackageResult Fail(PackageResult result);
  bool Refill();  // the next piece of packed input; false when none is left or the read fails

  struct Decoder;
  std::unique_ptr<Decoder> decoder_;
  IPackageBytes* package_ = nullptr;
  uint64_t packedAt_ = 0;    // offset in the package of the next packed byte to read
  uint64_t packedEnd_ = 0;   // offset after the last packed byte
  std::unique_ptr<uint8_t[]> piece_;
  size_t pieceSize_ = 0;
  size_t pieceUsed_ = 0, pieceFilled_ = 0;
  uint64_t size_ = 0;        // the archive's size (the header's UnpackedSize)
  uint64_t position_ = 0;
  size_t window_ = 0;
  bool finishedWithMark_ = false;
  PackageResult failure_ = PKG_DECODE_FAILED;  // until Open succeeds
};

}  // namespace setup
