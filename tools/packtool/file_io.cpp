#include "file_io.h"

#include <cstdio>
#include <memory>

#include "package/archive_format.h"
#include "platform/codepage.h"
#include "tool_error.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32_handles.h"
#else
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace packtool {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileCloser>;

UniqueFile Open(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return UniqueFile(_wfopen(path.c_str(), wideMode.c_str()));
#else
  return UniqueFile(std::fopen(path.c_str(), mode));
#endif
}

}  // namespace

std::string PathText(const std::filesystem::path& path) {
  return setup::ToUtf8(path.u16string());
}

std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  UniqueFile file = Open(path, "rb");
  if (!file) throw ToolError(kExitUnreadable, "cannot open " + PathText(path));
  std::vector<uint8_t> data;
  uint8_t chunk[1 << 16];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof(chunk), file.get());
    data.insert(data.end(), chunk, chunk + n);
    if (n < sizeof(chunk)) break;
  }
  if (std::ferror(file.get())) throw ToolError(kExitUnreadable, "cannot read " + PathText(path));
  return data;
}

void WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size) {
  UniqueFile file = Open(path, "wb");
  if (!file) throw ToolError(kExitUnwritable, "cannot create " + PathText(path));
  if (size != 0 && std::fwrite(data, 1, size, file.get()) != size)
    throw ToolError(kExitUnwritable, "cannot write " + PathText(path));
  if (std::fclose(file.release()) != 0) throw ToolError(kExitUnwritable, "cannot write " + PathText(path));
}

#ifdef _WIN32

std::wstring FinalPathOf(void* handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    const DWORD n = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(n + 1);
  }
  return {};
}

bool IsFinalPathOfChild(const std::wstring& final, const std::wstring& folderFinal, const std::wstring& name) {
  if (final.empty() || folderFinal.empty()) return false;
  std::wstring expected = folderFinal;
  if (expected.back() != L'\\') expected += L'\\';
  expected += name;
  return CompareStringOrdinal(final.data(), static_cast<int>(final.size()), expected.data(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

bool IsLink(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  const auto open = [](const std::filesystem::path& p) {
    return setup::UniqueFileHandle(CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  };
  const setup::UniqueFileHandle entry = open(path), folder = open(path.parent_path());
  if (!entry || !folder) return false;
  return !IsFinalPathOfChild(FinalPathOf(entry.Get()), FinalPathOf(folder.Get()), path.filename().wstring());
}

bool GetLastWriteFileTime(const std::filesystem::path& path, uint64_t& fileTime) {
  WIN32_FILE_ATTRIBUTE_DATA info;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &info)) return false;
  fileTime = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
  return true;
}

bool SetLastWriteFileTime(const std::filesystem::path& path, uint64_t fileTime) {
  const setup::UniqueFileHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(fileTime);
  ft.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
  return SetFileTime(file.Get(), nullptr, nullptr, &ft) != FALSE;
}

#else

bool IsLink(const std::filesystem::path& path) {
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
  if (rest < 0) {
    rest += perSecond;
    --seconds;
  }
  struct timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(seconds);
  times[1].tv_nsec = static_cast<long>(rest * 100);
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

#endif

}  // namespace packtool
