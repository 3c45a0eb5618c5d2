/*
 * Serves bounds-checked reads from a package held in memory; a null stream is replaced by an empty
 * one.
 */
#include "session/package_bytes.h"

#include <cstring>

namespace setup {

TMemoryPackageBytes::TMemoryPackageBytes(std::unique_ptr<TMemoryStream> stream)
    : stream_(stream ? std::move(stream) : std::make_unique<TMemoryStream>()) {}

TMemoryPackageBytes::TMemoryPackageBytes(const void* data, size_t size) : stream_(std::make_unique<TMemoryStream>()) {
  stream_->Write(data, size);
}

OsResult TMemoryPackageBytes::ReadAt(uint64_t offset, void* buffer, size_t length) {
  const uint64_t size = stream_->Size();
  // Subtracting cannot wrap, as offset + length could: with size 10 and offset 8, length 3 fails
  // because 3 > 2.
  if (offset > size || length > size - offset) return FailedWith(kErrorHandleEof);
  if (length > 0) std::memcpy(buffer, stream_->Memory() + offset, length);
  return kOsSuccess;
}

}  // namespace setup
