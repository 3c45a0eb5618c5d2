#include <windows.h>

#include <stdexcept>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "platform/win32_handles.h"

namespace setup {
namespace {

std::string Describe(const char* what, const std::u16string& path) {
  return std::string(what) + ": " + ToUtf8(path) + " (error " + std::to_string(::GetLastError()) + ")";
}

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
  bool CreateDir(const std::u16string& path) override { return ::CreateDirectoryW(W(path), nullptr) != 0; }
  bool DeleteFile(const std::u16string& path) override { return ::DeleteFileW(W(path)) != 0; }
  bool MoveFile(const std::u16string& from, const std::u16string& to) override {
    return ::MoveFileW(W(from), W(to)) != 0;
  }
  bool ScheduleDeleteAtReboot(const std::string& ansiPath) override {
    return ::MoveFileExA(ansiPath.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
  }

  // The memory stream's SaveToFile: create (or truncate) with no sharing, write, close.
  void SaveToFile(const std::u16string& path, const void* data, size_t size) override {
    UniqueFileHandle file(::CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error(Describe("cannot create file", path));
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!::WriteFile(file.Get(), bytes, chunk, &written, nullptr) || written == 0)
        throw std::runtime_error(Describe("cannot write file", path));
      bytes += written;
      size -= written;
    }
  }

  bool SetLastWriteTime(const std::u16string& path, uint64_t fileTime) override {
    UniqueFileHandle file(::CreateFileW(W(path), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    FILETIME ft;
    ft.dwLowDateTime = static_cast<DWORD>(fileTime);
    ft.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    return ::SetFileTime(file.Get(), nullptr, nullptr, &ft) != 0;
  }

  std::optional<std::string> ReadFile(const std::u16string& path) override {
    UniqueFileHandle file(::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    std::string out;
    char buffer[65536];
    for (;;) {
      DWORD n = 0;
      if (!::ReadFile(file.Get(), buffer, sizeof buffer, &n, nullptr)) return std::nullopt;
      if (n == 0) break;
      out.append(buffer, n);
    }
    return out;
  }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static FileSystemWin32 fs;
  return fs;
}

}  // namespace setup
