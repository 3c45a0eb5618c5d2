// Host file system: POSIX calls on the Windows-form path with every backslash read as '/'.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/filesystem.h"

namespace setup {
namespace {

std::string HostPath(const std::u16string& path) {
  std::string p = ToUtf8(path);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool StatIs(const std::u16string& path, mode_t kind) {
  if (path.empty()) return false;
  struct stat st;
  return ::stat(HostPath(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

class HostFileSystem : public IFileSystem {
 public:
  bool FileExists(const std::u16string& path) override { return StatIs(path, S_IFREG); }
  bool DirectoryExists(const std::u16string& path) override { return StatIs(path, S_IFDIR); }

  bool CreateDir(const std::u16string& path) override {
    return !path.empty() && ::mkdir(HostPath(path).c_str(), 0755) == 0;
  }

  bool DeleteFile(const std::u16string& path) override {
    return FileExists(path) && ::unlink(HostPath(path).c_str()) == 0;
  }

  // Like MoveFileW: never replaces an existing target.
  bool MoveFile(const std::u16string& from, const std::u16string& to) override {
    if (from.empty() || to.empty()) return false;
    struct stat st;
    if (::lstat(HostPath(to).c_str(), &st) == 0) return false;
    return ::rename(HostPath(from).c_str(), HostPath(to).c_str()) == 0;
  }

  // There is no restart on the host; tests that need the request wrap this seam.
  bool ScheduleDeleteAtReboot(const std::string&) override { return false; }

  void SaveToFile(const std::u16string& path, const void* data, size_t size) override {
    const std::string p = HostPath(path);
    const int fd = path.empty() ? -1 : ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create file: " + p);
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd, bytes, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ::close(fd);
        throw std::runtime_error("cannot write file: " + p);
      }
      bytes += n;
      size -= static_cast<size_t>(n);
    }
    if (::close(fd) != 0) throw std::runtime_error("cannot write file: " + p);
  }

  bool SetLastWriteTime(const std::u16string& path, uint64_t fileTime) override {
    if (!FileExists(path)) return false;
    // FILETIME ticks are 100 ns since 1601-01-01 UTC; the Unix epoch is 11644473600 s later.
    constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
    const int64_t ticks = static_cast<int64_t>(fileTime - kUnixEpoch);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    int64_t sec = ticks / 10000000;
    int64_t rem = ticks % 10000000;
    if (rem < 0) {
      rem += 10000000;
      --sec;
    }
    times[1].tv_sec = static_cast<time_t>(sec);
    times[1].tv_nsec = static_cast<long>(rem * 100);
    return ::utimensat(AT_FDCWD, HostPath(path).c_str(), times, 0) == 0;
  }

  std::optional<std::string> ReadFile(const std::u16string& path) override {
    if (!FileExists(path)) return std::nullopt;
    FILE* f = std::fopen(HostPath(path).c_str(), "rb");
    if (!f) return std::nullopt;
    std::string out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return std::nullopt;
    return out;
  }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static HostFileSystem fs;
  return fs;
}

}  // namespace setup
