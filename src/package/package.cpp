#include "package/package.h"

#include <cstring>
#include <new>

#include "package/md5.h"

namespace setup {

const char* PackageResultName(int32_t code) {
  switch (code) {
    case PKG_OK: return "PKG_OK";
    case PKG_BAD_HEADER: return "PKG_BAD_HEADER";
    case PKG_BAD_DIGEST: return "PKG_BAD_DIGEST";
    case PKG_DECODE_FAILED: return "PKG_DECODE_FAILED";
    case PKG_BAD_SIZE: return "PKG_BAD_SIZE";
    case PKG_DONE: return "PKG_DONE";
    default: return "PKG_UNKNOWN";
  }
}

bool HasPackageMagic(const PackageHeader& header) {
  return std::memcmp(header.Magic, kPackageMagic, sizeof(header.Magic)) == 0;
}

std::string PackageVersionBytes(const PackageHeader& header) {
  const size_t n = strnlen(header.Version, sizeof(header.Version));
  return std::string(header.Version, n);
}

bool ReadPackageHeader(TMemoryStream& stream, PackageHeader& header) {
  std::memset(&header, 0, sizeof(header));
  stream.SetPosition(0);
  return stream.Read(&header, sizeof(header)) == sizeof(header);
}

int32_t VerifyPackage(TMemoryStream& stream, PackedBuffer& packed) {
  packed.reset();
  PackageHeader header;
  ReadPackageHeader(stream, header);
  if (!HasPackageMagic(header)) return PKG_BAD_HEADER;
  // 64-bit arithmetic: a stream shorter than the header gives no wrap-around here.
  const uint64_t size = stream.Size();
  if (size < kPackageHeaderSize || size - kPackageHeaderSize != header.PackedSize) return PKG_BAD_HEADER;

  PackedBuffer copy(new (std::nothrow) uint8_t[header.PackedSize == 0 ? 1 : header.PackedSize]);
  // No memory for the copy is a resource failure, not damage: it travels as a decode failure.
  if (!copy) return PKG_DECODE_FAILED;
  if (stream.Read(copy.get(), header.PackedSize) != header.PackedSize) return PKG_BAD_HEADER;

  Md5Context context;
  Md5Init(context);
  Md5Update(context, copy.get(), header.PackedSize);
  uint8_t digest[16] = {};
  Md5Final(digest, context);
  if (std::memcmp(digest, header.Digest, sizeof(digest)) != 0) return PKG_BAD_DIGEST;

  packed = std::move(copy);
  return PKG_OK;
}

int32_t UnpackPackage(PackedBuffer& packed, uint32_t packedSize, uint32_t unpackedSize, TMemoryStream& stream) {
  // The package copy in the stream goes first, so the peak is the packed copy plus the output.
  stream.Clear();
  TSevenZipClass decoder;
  const bool decoded = packed != nullptr && decoder.DecodeBuffer(packed.get(), packedSize, stream);
  packed.reset();
  if (!decoded) return PKG_DECODE_FAILED;
  if (stream.Size() != static_cast<uint64_t>(unpackedSize)) return PKG_BAD_SIZE;
  stream.SetPosition(0);
  return PKG_OK;
}

}  // namespace setup
