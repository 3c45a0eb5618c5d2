// Host file system: POSIX calls on the Windows-form path with every backslash read as '/'.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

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

bool FolderExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The code for a failed call on `hostPath` with this errno. Windows tells a missing file
// (ERROR_FILE_NOT_FOUND) from a missing folder above it (ERROR_PATH_NOT_FOUND); so does this.
OsResult Failure(const std::string& hostPath, int error) {
  if (error == ENOENT) {
    const size_t slash = hostPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : hostPath.substr(0, slash == 0 ? 1 : slash);
    return FailedWith(FolderExists(folder) ? kErrorFileNotFound : kErrorPathNotFound);
  }
  return FailedWith(Win32ErrorFromErrno(error));
}

// A FILETIME value (100 ns ticks since 1601-01-01 UTC) as a POSIX time; the Unix epoch is
// 11644473600 s later.
struct timespec ModificationTime(uint64_t fileTime) {
  constexpr uint64_t kUnixEpoch = 116444736000000000ULL;
  const int64_t ticks = static_cast<int64_t>(fileTime - kUnixEpoch);
  int64_t sec = ticks / 10000000;
  int64_t rem = ticks % 10000000;
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  struct timespec t;
  t.tv_sec = static_cast<time_t>(sec);
  t.tv_nsec = static_cast<long>(rem * 100);
  return t;
}

// An empty path names nothing; Windows answers it with ERROR_PATH_NOT_FOUND.
constexpr OsResult kEmptyPath{kErrorPathNotFound};

// Creates or truncates `hostPath` for writing; the descriptor, or the code Windows gives.
OsValue<int> CreateForWriting(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) return fd;
  // O_CREAT: a missing name cannot be the file's own, so ENOENT is a missing folder.
  const int error = errno;
  return FailedWith(error == ENOENT ? kErrorPathNotFound : Win32ErrorFromErrno(error));
}

// All `size` bytes to `fd`, or the code of the write that failed.
OsResult WriteAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return FailedWith(n < 0 ? Win32ErrorFromErrno(errno) : kErrorWriteFault);
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return kOsSuccess;
}

// The time, if given (a refusal is ignored, as on Windows), then the close's result.
OsResult SetTimeAndClose(int fd, std::optional<uint64_t> lastWriteTime) {
  if (lastWriteTime) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, ModificationTime(*lastWriteTime)};
    ::futimens(fd, times);
  }
  if (::close(fd) != 0) return FailedWith(Win32ErrorFromErrno(errno));
  return kOsSuccess;
}

class HostFileWriter final : public IFileWriter {
 public:
  HostFileWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~HostFileWriter() override {
    if (fd_ >= 0) ::close(fd_);
  }
  HostFileWriter(const HostFileWriter&) = delete;
  HostFileWriter& operator=(const HostFileWriter&) = delete;

  OsResult Write(const void* data, size_t size) override {
    if (fd_ < 0) return FailedWith(kErrorInvalidParameter);
    return WriteAll(fd_, static_cast<const char*>(data), size);
  }
  void SetLastWriteTime(uint64_t fileTime) override { time_ = fileTime; }
  OsResult Close() override {
    if (fd_ < 0) return FailedWith(kErrorInvalidParameter);
    const int fd = fd_;
    fd_ = -1;
    return SetTimeAndClose(fd, time_);
  }
  // As Windows renames an open file: the time first, never over an existing file.
  OsResult RenameTo(const std::u16string& path) override {
    if (fd_ < 0) return FailedWith(kErrorInvalidParameter);
    if (path.empty()) return kEmptyPath;
    if (time_) {
      const struct timespec times[2] = {{0, UTIME_OMIT}, ModificationTime(*time_)};
      ::futimens(fd_, times);
    }
    const std::string target = HostPath(path);
    struct stat st;
    if (::lstat(target.c_str(), &st) == 0) return FailedWith(kErrorAlreadyExists);
    if (::rename(path_.c_str(), target.c_str()) != 0) return Failure(target, errno);
    path_ = target;
    return kOsSuccess;
  }

 private:
  int fd_;
  std::string path_;  // the host path the file has now
  std::optional<uint64_t> time_;
};

class HostFileSystem : public IFileSystem {
 public:
  bool FileExists(const std::u16string& path) override { return StatIs(path, S_IFREG); }
  bool DirectoryExists(const std::u16string& path) override { return StatIs(path, S_IFDIR); }

  OsResult CreateDir(const std::u16string& path) override {
    if (path.empty()) return kEmptyPath;
    if (::mkdir(HostPath(path).c_str(), 0755) == 0) return kOsSuccess;
    // ENOENT from mkdir is a missing folder above: Windows says ERROR_PATH_NOT_FOUND.
    return FailedWith(errno == ENOENT ? kErrorPathNotFound : Win32ErrorFromErrno(errno));
  }
  OsResult CreateProtectedDir(const std::u16string& path) override { return CreateDir(path); }

  OsResult DeleteFile(const std::u16string& path) override {
    if (path.empty()) return kEmptyPath;
    const std::string p = HostPath(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return Failure(p, errno);
    if (!S_ISREG(st.st_mode)) return FailedWith(kErrorAccessDenied);  // as DeleteFileW refuses a folder
    if (::unlink(p.c_str()) != 0) return Failure(p, errno);
    return kOsSuccess;
  }

  // Like MoveFileW: never replaces an existing target.
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    if (from.empty() || to.empty()) return kEmptyPath;
    const std::string source = HostPath(from);
    const std::string target = HostPath(to);
    struct stat st;
    if (::lstat(source.c_str(), &st) != 0) return Failure(source, errno);
    if (::lstat(target.c_str(), &st) == 0) return FailedWith(kErrorAlreadyExists);
    if (::rename(source.c_str(), target.c_str()) != 0) return Failure(target, errno);
    return kOsSuccess;
  }

  // There is no restart on the host; tests that need the request wrap this seam.
  OsResult ScheduleDeleteAtReboot(const std::u16string&) override { return FailedWith(kErrorNotSupported); }

  void SaveToFile(const std::u16string& path, const void* data, size_t size,
                  std::optional<uint64_t> lastWriteTime) override {
    const std::string p = HostPath(path);
    if (path.empty()) throw OsError("cannot create file: " + p, kEmptyPath);
    const OsValue<int> fd = CreateForWriting(p);
    if (!fd) throw OsError("cannot create file: " + p, fd.error());
    const OsResult written = WriteAll(*fd, static_cast<const char*>(data), size);
    if (!written.ok()) {
      ::close(*fd);
      throw OsError("cannot write file: " + p, written);
    }
    const OsResult closed = SetTimeAndClose(*fd, lastWriteTime);
    if (!closed.ok()) throw OsError("cannot write file: " + p, closed);
  }

  OsValue<std::unique_ptr<IFileWriter>> CreateFileWriter(const std::u16string& path) override {
    if (path.empty()) return kEmptyPath;
    const std::string hostPath = HostPath(path);
    const OsValue<int> fd = CreateForWriting(hostPath);
    if (!fd) return fd.error();
    return std::unique_ptr<IFileWriter>(std::make_unique<HostFileWriter>(*fd, hostPath));
  }

  OsValue<std::string> ReadFile(const std::u16string& path) override {
    if (path.empty()) return kEmptyPath;
    const std::string p = HostPath(path);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return Failure(p, errno);
    if (!S_ISREG(st.st_mode)) return FailedWith(kErrorAccessDenied);
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return Failure(p, errno);
    std::string out;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) return FailedWith(kErrorReadFault);
    return out;
  }

  bool IsAbsolutePath(const std::u16string& path) override { return !path.empty() && path[0] == u'/'; }

  OsResult RemoveDir(const std::u16string& path) override {
    if (path.empty()) return kEmptyPath;
    const std::string p = HostPath(path);
    if (::rmdir(p.c_str()) == 0) return kOsSuccess;
    const int error = errno;
    return error == ENOTEMPTY || error == EEXIST ? FailedWith(kErrorDirNotEmpty) : Failure(p, error);
  }
  // As ScheduleDeleteAtReboot: no restart on the host.
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string&) override { return FailedWith(kErrorNotSupported); }

  bool IsLink(const std::u16string& path) override {
    if (path.empty()) return false;
    std::string p = HostPath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();  // "dir/" would name what the link leads to
    struct stat st;
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static HostFileSystem fs;
  return fs;
}

}  // namespace setup
