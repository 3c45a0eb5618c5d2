// POSIX: each component is opened relative to its parent's descriptor with O_NOFOLLOW, so the
// kernel refuses a symbolic link at the moment of the open; there is no gap between a check and
// the use of what was checked.
#include "output_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "file_io.h"
#include "package/archive_format.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {

void OutputFolderHandleTraits::Close(int fd) { ::close(fd); }

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// FILETIME (100 ns since 1601) to a Unix time.
struct timespec TimespecOfFileTime(uint64_t fileTime) {
  const int64_t sinceUnix = static_cast<int64_t>(fileTime) - static_cast<int64_t>(setup::kFileTimeUnixEpoch);
  const int64_t perSecond = static_cast<int64_t>(setup::kFileTimeTicksPerSecond);
  int64_t seconds = sinceUnix / perSecond;
  int64_t rest = sinceUnix % perSecond;
  if (rest < 0) {
    rest += perSecond;
    --seconds;
  }
  struct timespec t;
  t.tv_sec = static_cast<time_t>(seconds);
  t.tv_nsec = static_cast<long>(rest * 100);
  return t;
}

}  // namespace

OutputFolder::OutputFolder(const fs::path& root) {
  std::error_code ec;
  fs::create_directories(root, ec);
  root_ = fs::canonical(root, ec);
  if (!ec) handle_.Reset(::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (ec || !handle_) throw ToolError(kExitUnwritable, "cannot create " + PathText(root));
}

void OutputFolder::WriteFile(const fs::path& relative, uint64_t size, const ByteSource& source,
                             std::optional<uint64_t> lastWriteTime) {
  const fs::path target = root_ / relative;
  OutputFolderHandle folder;
  int parent = handle_.Get();
  for (const fs::path& part : relative.parent_path()) {
    int fd = ::openat(parent, part.c_str(), kFolderFlags);
    if (fd < 0 && errno == ENOENT) {
      // Another writer may create it first; the open below decides what it is.
      if (::mkdirat(parent, part.c_str(), 0777) == 0 || errno == EEXIST) fd = ::openat(parent, part.c_str(), kFolderFlags);
    }
    // ELOOP: a symbolic link; ENOTDIR: a file (or a link to one) where a folder belongs.
    if (fd < 0)
      throw ToolError(kExitUnwritable, "cannot create the folder of " + PathText(target) +
                                           " (or a symbolic link is in the way)");
    folder.Reset(fd);
    parent = fd;
  }

  // Whatever holds the file's name is replaced: a link is removed, not followed, and so is a
  // hard link to a file elsewhere, which an open with O_TRUNC would write through.
  const fs::path name = relative.filename();
  struct stat st;
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(st.st_mode) || ::unlinkat(parent, name.c_str(), 0) != 0)
      throw ToolError(kExitUnwritable, "cannot create " + PathText(target) + " (a folder or a protected file is in the way)");
  }
  // O_EXCL with O_CREAT fails on any name that exists again, a link planted since included.
  OutputFolderHandle file(::openat(parent, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!file) throw ToolError(kExitUnwritable, "cannot create " + PathText(target));
  for (uint64_t left = size; left > 0;) {
    const uint8_t* bytes = nullptr;
    size_t count = source(bytes, left);
    left -= count;
    while (count > 0) {
      const ssize_t n = ::write(file.Get(), bytes, count);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw ToolError(kExitUnwritable, "cannot write " + PathText(target));
      bytes += n;
      count -= static_cast<size_t>(n);
    }
  }
  const struct timespec times[2] = {{0, UTIME_OMIT}, TimespecOfFileTime(lastWriteTime.value_or(0))};
  if (lastWriteTime && ::futimens(file.Get(), times) != 0)
    throw ToolError(kExitUnwritable, "cannot set the time of " + PathText(target));
  if (::close(file.Release()) != 0) throw ToolError(kExitUnwritable, "cannot write " + PathText(target));
}

}  // namespace packtool
