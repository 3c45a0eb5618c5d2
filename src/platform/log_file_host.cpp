/*
 * Writes the log through a POSIX file descriptor, which the log object owns and closes, and
 * reports errno values as Win32 codes.
 */
#include "platform/log_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/codepage.h"

namespace setup {
namespace {

class HostLogFile final : public ILogFile {
 public:
  explicit HostLogFile(int fd) : fd_(fd) {}
  ~HostLogFile() override { ::close(fd_); }
  HostLogFile(const HostLogFile&) = delete;
  HostLogFile& operator=(const HostLogFile&) = delete;
  OsResult Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      // A write that takes no bytes sets no errno, so it is reported as a full disk instead of
      // looping forever.
      if (written <= 0) return FailedWith(Win32ErrorFromErrno(written < 0 ? errno : ENOSPC));
      // A write may take only part of the bytes; the next round sends the rest.
      bytes.remove_prefix(static_cast<size_t>(written));
    }
    return kOsSuccess;
  }

 private:
  int fd_;
};

}  // namespace

OsValue<std::unique_ptr<ILogFile>> CreateLogFile(const std::u16string& path) {
  std::string p = ToUtf8(path);
  // Callers may pass Windows separators, which POSIX would treat as part of a name.
  for (char& c : p)
    if (c == '\\') c = '/';
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return FailedWith(Win32ErrorFromErrno(errno));
  return std::unique_ptr<ILogFile>(std::make_unique<HostLogFile>(fd));
}

}  // namespace setup
