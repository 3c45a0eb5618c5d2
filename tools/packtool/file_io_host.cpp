/*
 * The POSIX side of the file helpers. Times are converted between Unix seconds with nanoseconds
 * and 100 ns ticks by shifting the epoch, in signed arithmetic because times before 1970 are
 * negative on the Unix side.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>

#include "file_io.h"
#include "package/archive_format.h"

namespace packtool {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) { return std::fopen(path.c_str(), mode); }

bool IsLink(const std::filesystem::path& path) {
  // lstat looks at the entry itself; stat would follow the link and never report one.
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool GetLastWriteFileTime(const std::filesystem::path& path, uint64_t& fileTime) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  const int64_t ticks = static_cast<int64_t>(st.st_mtim.tv_sec) * static_cast<int64_t>(setup::kFileTimeTicksPerSecond) +
                        st.st_mtim.tv_nsec / 100;
  const int64_t value = ticks + static_cast<int64_t>(setup::kFileTimeUnixEpoch);
  if (value < 0) return false;  // before 1601: no FILETIME
  fileTime = static_cast<uint64_t>(value);
  return true;
}

bool SetLastWriteFileTime(const std::filesystem::path& path, uint64_t fileTime) {
  const int64_t sinceUnix = static_cast<int64_t>(fileTime) - static_cast<int64_t>(setup::kFileTimeUnixEpoch);
  const int64_t perSecond = static_cast<int64_t>(setup::kFileTimeTicksPerSecond);
  int64_t seconds = sinceUnix / perSecond;
  int64_t rest = sinceUnix % perSecond;
  // Division rounds toward zero, but tv_nsec must not be negative. One tick before 1970 gives 0
  // seconds and rest -1, which becomes -1 seconds and 999999900 ns.
  if (rest < 0) {
    rest += perSecond;
    --seconds;
  }
  struct timespec times[2];
  times[0].tv_sec = 0;
  // Leaves the access time as it is.
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(rest * 100);
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace packtool
