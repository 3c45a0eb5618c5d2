/*
 * Converts the 48 header bytes to a PackageHeader and back, checks packages and unpacks them.
 * VerifyPackage hashes the packed bytes piece by piece and compares the result with the header's
 * digest. UnpackPackage and UnpackArchiveFront hand the same bytes to TSevenZipClass, for the
 * whole archive or just its front; neither looks at the mark or the digest, so a caller that
 * relies on them runs VerifyPackage first.
 */
#include "package/package.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "package/little_endian.h"
#include "package/md5.h"

namespace setup {

const char* PackageResultName(PackageResult code) {
  switch (code) {
    case PKG_OK: return "PKG_OK";
    case PKG_BAD_HEADER: return "PKG_BAD_HEADER";
    case PKG_BAD_DIGEST: return "PKG_BAD_DIGEST";
    case PKG_DECODE_FAILED: return "PKG_DECODE_FAILED";
    case PKG_BAD_SIZE: return "PKG_BAD_SIZE";
    case PKG_DONE: return "PKG_DONE";
    case PKG_WRITE_FAILED: return "PKG_WRITE_FAILED";
    case PKG_STOPPED: return "PKG_STOPPED";
    default: return "PKG_UNKNOWN";
  }
}

namespace {

// Offsets of the header's fields in its 48 bytes.
constexpr size_t kMagicAt = 0, kDigestAt = 4, kVersionAt = 20, kFileCountAt = 36, kUnpackedSizeAt = 40,
                 kPackedSizeAt = 44;

}  // namespace

// Fields are placed by offset rather than by copying the struct, so neither padding nor the host's
// byte order can change the file format.
PackageHeaderBytes EncodePackageHeader(const PackageHeader& header) {
  PackageHeaderBytes bytes{};
  std::memcpy(&bytes[kMagicAt], header.Magic, sizeof header.Magic);
  std::memcpy(&bytes[kDigestAt], header.Digest, sizeof header.Digest);
  std::memcpy(&bytes[kVersionAt], header.Version, sizeof header.Version);
  StoreLe32(&bytes[kFileCountAt], header.FileCount);
  StoreLe32(&bytes[kUnpackedSizeAt], header.UnpackedSize);
  StoreLe32(&bytes[kPackedSizeAt], header.PackedSize);
  return bytes;
}

PackageHeader DecodePackageHeader(const uint8_t* bytes, size_t size) {
  PackageHeaderBytes full{};
  // A size of 10 fills the mark and 6 digest bytes and leaves the rest zero. With size 0, `bytes`
  // is not touched.
  if (size > 0) std::memcpy(full.data(), bytes, size < full.size() ? size : full.size());
  PackageHeader header;
  std::memcpy(header.Magic, &full[kMagicAt], sizeof header.Magic);
  std::memcpy(header.Digest, &full[kDigestAt], sizeof header.Digest);
  std::memcpy(header.Version, &full[kVersionAt], sizeof header.Version);
  header.FileCount = LoadLe32(&full[kFileCountAt]);
  header.UnpackedSize = LoadLe32(&full[kUnpackedSizeAt]);
  header.PackedSize = LoadLe32(&full[kPackedSizeAt]);
  return header;
}

bool HasPackageMagic(const PackageHeader& header) {
  return std::memcmp(header.Magic, kPackageMagic, sizeof(header.Magic)) == 0;
}

std::string PackageVersionBytes(const PackageHeader& header) {
  // The bound matters when all 16 bytes are used and no NUL follows: the text is then the whole
  // field.
  const size_t n = strnlen(header.Version, sizeof(header.Version));
  return std::string(header.Version, n);
}

bool ReadPackageHeader(IPackageBytes& package, PackageHeader& header) {
  PackageHeaderBytes bytes{};
  const bool read = package.ReadAt(0, bytes.data(), bytes.size()).ok();
  // A failed read may have filled part of the buffer; clearing it keeps a half-read header from
  // passing for a real one.
  if (!read) bytes.fill(0);
  header = DecodePackageHeader(bytes.data(), bytes.size());
  return read;
}

PackageResult VerifyPackage(IPackageBytes& package, size_t pieceSize) {
  // 64-bit arithmetic: a package shorter than the header gives no wrap-around here.
  const uint64_t size = package.Size();
  // Must come before the subtraction below, which would wrap for a shorter package.
  if (size < kPackageHeaderSize) return PKG_BAD_HEADER;  // no room for the mark
  PackageHeaderBytes bytes{};
  if (!package.ReadAt(0, bytes.data(), bytes.size())) return PKG_DECODE_FAILED;
  const PackageHeader header = DecodePackageHeader(bytes.data(), bytes.size());
  if (!HasPackageMagic(header)) return PKG_BAD_HEADER;
  // The length must match exactly, so extra bytes at the end are refused as well as missing ones:
  // 1048 bytes require a PackedSize of 1000.
  if (size - kPackageHeaderSize != header.PackedSize) return PKG_BAD_HEADER;

  // One piece, no larger than the packed data (at least 1 byte, so an empty package has a buffer).
  const size_t bufferSize = std::max<size_t>(1, std::min<uint64_t>(pieceSize, header.PackedSize));
  std::unique_ptr<uint8_t[]> piece(new (std::nothrow) uint8_t[bufferSize]);
  // No memory for the piece is a resource failure, not damage: it travels as a decode failure.
  if (!piece) return PKG_DECODE_FAILED;

  Md5Context context;
  Md5Init(context);
  for (uint64_t done = 0; done < header.PackedSize;) {
    // The last piece is cut to what is left: 2,500,000 packed bytes in 1 MiB pieces are read as
    // 1,048,576 twice and then 402,848.
    const size_t count = static_cast<size_t>(std::min<uint64_t>(bufferSize, header.PackedSize - done));
    if (!package.ReadAt(kPackageHeaderSize + done, piece.get(), count)) return PKG_DECODE_FAILED;
    Md5Update(context, piece.get(), count);
    done += count;
  }
  uint8_t digest[16] = {};
  Md5Final(digest, context);
  if (std::memcmp(digest, header.Digest, sizeof(digest)) != 0) return PKG_BAD_DIGEST;
  return PKG_OK;
}

PackageResult UnpackPackage(IPackageBytes& package, const PackageHeader& header, TMemoryStream& archive,
                            size_t pieceSize, ReadyCount* ready) {
  TSevenZipClass decoder;
  if (!decoder.Decode(package, kPackageHeaderSize, header.PackedSize, archive, pieceSize, ready))
    return PKG_DECODE_FAILED;
  // With `ready` the archive keeps the stream's declared size even if less was decoded, so the
  // last published count is compared instead.
  const uint64_t decoded = ready ? ready->Ready() : archive.Size();
  if (decoded != static_cast<uint64_t>(header.UnpackedSize)) return PKG_BAD_SIZE;
  archive.SetPosition(0);
  return PKG_OK;
}

bool UnpackArchiveFront(IPackageBytes& package, const PackageHeader& header, uint64_t count, TMemoryStream& front,
                        size_t pieceSize) {
  TSevenZipClass decoder;
  if (!decoder.Decode(package, kPackageHeaderSize, header.PackedSize, front, pieceSize, nullptr, count)) return false;
  // Decoding also succeeds when the stream declares fewer than `count` bytes, so success alone
  // does not prove that the front is complete.
  if (front.Size() != count) return false;
  front.SetPosition(0);
  return true;
}

bool ReadPackageHeader(TMemoryStream& stream, PackageHeader& header) {
  PackageHeaderBytes bytes{};
  stream.SetPosition(0);
  const size_t read = stream.Read(bytes.data(), bytes.size());
  // Passes the count really read. Unlike the other overload, a short stream keeps what it had: 20
  // bytes give their own mark and digest with zeros after them, so the caller must look at the
  // returned false, not just the mark.
  header = DecodePackageHeader(bytes.data(), read);
  return read == bytes.size();
}

}  // namespace setup
