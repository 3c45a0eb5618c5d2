// The package's bytes read from a file at offsets (pread), as the setup reads its own file: for
// the benchmark programs, which time the setup's code on the host.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "session/package_bytes.h"

namespace bench {

class FilePackageBytes final : public setup::IPackageBytes {
 public:
  // Opened() is false when the file cannot be opened.
  explicit FilePackageBytes(const char* path) : fd_(::open(path, O_RDONLY | O_CLOEXEC)) {
    struct stat st;
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) size_ = static_cast<uint64_t>(st.st_size);
  }
  ~FilePackageBytes() override { Release(); }
  FilePackageBytes(const FilePackageBytes&) = delete;
  FilePackageBytes& operator=(const FilePackageBytes&) = delete;

  bool Opened() const { return fd_ >= 0; }
  uint64_t Size() const override { return size_; }
  setup::OsResult ReadAt(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return setup::FailedWith(setup::kErrorHandleEof);
    auto* out = static_cast<char*>(buffer);
    while (length > 0) {
      const ssize_t n = ::pread(fd_, out, length, static_cast<off_t>(offset));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return setup::FailedWith(setup::kErrorHandleEof);
      out += n;
      offset += static_cast<uint64_t>(n);
      length -= static_cast<size_t>(n);
    }
    return setup::kOsSuccess;
  }
  void Release() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
  }

 private:
  int fd_;
  uint64_t size_ = 0;
};

}  // namespace bench
