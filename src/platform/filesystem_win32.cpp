#include <windows.h>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class FileSystemWin32 : public IFileSystem {
 public:
  bool FileExists(const std::u16string& path) override {
    const DWORD a = ::GetFileAttributesW(W(path));
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
  }
  bool DirectoryExists(const std::u16string& path) override {
    const DWORD a = ::GetFileAttributesW(W(path));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
  }
  OsResult CreateDir(const std::u16string& path) override { return Checked(::CreateDirectoryW(W(path), nullptr)); }
  OsResult DeleteFile(const std::u16string& path) override { return Checked(::DeleteFileW(W(path))); }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    return Checked(::MoveFileW(W(from), W(to)));
  }
  OsResult ScheduleDeleteAtReboot(const std::u16string& path) override {
    return Checked(::MoveFileExW(W(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  }

  // The memory stream's SaveToFile: create (or truncate) with no sharing, write, close.
  void SaveToFile(const std::u16string& path, const void* data, size_t size) override {
    UniqueFileHandle file(::CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    // The code is read before the message is built, which may touch the last error.
    if (!file) {
      const OsResult error = LastOsError();
      throw OsError("cannot create file: " + ToUtf8(path), error);
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD written = 0;
      const BOOL wrote = ::WriteFile(file.Get(), bytes, chunk, &written, nullptr);
      if (!wrote || written == 0) {
        const OsResult error = wrote ? FailedWith(ERROR_WRITE_FAULT) : LastOsError();
        throw OsError("cannot write file: " + ToUtf8(path), error);
      }
      bytes += written;
      size -= written;
    }
  }

  OsResult SetLastWriteTime(const std::u16string& path, uint64_t fileTime) override {
    UniqueFileHandle file(::CreateFileW(W(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastOsError();
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(fileTime);
    ft.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    return Checked(::SetFileTime(file.Get(), nullptr, nullptr, &ft));
  }

  OsValue<std::string> ReadFile(const std::u16string& path) override {
    UniqueFileHandle file(::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return LastOsError();
    std::string out;
    char buffer[65536];
    for (;;) {
      DWORD n = 0;
      if (!::ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr)) return LastOsError();
      if (n == 0) break;
      out.append(buffer, n);
    }
    return out;
  }

  bool IsAbsolutePath(const std::u16string& path) override { return IsWindowsAbsolutePath(path); }

  // The attributes of the entry itself: GetFileAttributesW does not follow a reparse point.
  // Under wine a Unix symbolic link reports FILE_ATTRIBUTE_REPARSE_POINT as well.
  bool IsLink(const std::u16string& path) override {
    if (path.empty()) return false;
    const DWORD a = ::GetFileAttributesW(W(path));
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
  }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static FileSystemWin32 fs;
  return fs;
}

}  // namespace setup
