// The package's bytes as the setup reads them: a size and reads at offsets, never the whole
// package at once. The setup reads its package from its own executable file (load_package.h);
// tests, packtool and the probes hold a package in memory.
//
// Contract: ReadAt fills all `length` bytes or fails; a range that does not lie inside Size() is
// a failure (ERROR_HANDLE_EOF), and so is a refused read of the file (its Win32 error). Release
// drops the bytes (memory freed, file closed): Size() is 0 afterwards and every read fails.
// One thread at a time reads: the session lends the package from step to step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/memory_stream.h"
#include "platform/os_result.h"

namespace setup {

constexpr uint32_t kErrorHandleEof = 38;  // ERROR_HANDLE_EOF

class IPackageBytes {
 public:
  virtual ~IPackageBytes() = default;
  virtual uint64_t Size() const = 0;
  virtual OsResult ReadAt(uint64_t offset, void* buffer, size_t length) = 0;
  virtual void Release() = 0;
};

// A package held in memory, in the stream it is given (adopted, not copied).
class TMemoryPackageBytes final : public IPackageBytes {
 public:
  explicit TMemoryPackageBytes(std::unique_ptr<TMemoryStream> stream);
  // A copy of `size` bytes at `data`; std::bad_alloc when there is no memory for them.
  TMemoryPackageBytes(const void* data, size_t size);

  uint64_t Size() const override { return stream_->Size(); }
  OsResult ReadAt(uint64_t offset, void* buffer, size_t length) override;
  void Release() override { stream_->Clear(); }

 private:
  std::unique_ptr<TMemoryStream> stream_;  // never null
};

}  // namespace setup
