/*
 * Writes the log through a Win32 file handle that the log object owns, and returns the system's
 * error code when a call fails.
 */
#include "platform/log_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/text.h"
#include "platform/win32_handles.h"

namespace setup {
namespace {

class Win32LogFile final : public ILogFile {
 public:
  explicit Win32LogFile(UniqueFileHandle file) : file_(std::move(file)) {}
  OsResult Append(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD written = 0;
      // WriteFile takes a 32-bit count, so a size_t length is cut to at most 1 MiB before the
      // cast: 2.5 MiB goes out as three writes.
      const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 20));
      // Zero bytes written counts as failure, or the loop would not end.
      if (!::WriteFile(file_.Get(), bytes.data(), chunk, &written, nullptr) || written == 0)
        return FailedWith(::GetLastError());
      bytes.remove_prefix(written);
    }
    return kOsSuccess;
  }

 private:
  UniqueFileHandle file_;
};

}  // namespace

OsValue<std::unique_ptr<ILogFile>> CreateLogFile(const std::u16string& path) {
  UniqueFileHandle file(::CreateFileW(W(path), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return FailedWith(::GetLastError());
  return std::unique_ptr<ILogFile>(std::make_unique<Win32LogFile>(std::move(file)));
}

}  // namespace setup
