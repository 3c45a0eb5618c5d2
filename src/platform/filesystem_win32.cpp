#include <windows.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include <memory>
#include <optional>
#include <utility>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/ini_file_win32.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

// The security descriptor of a protected folder (see IFileSystem::CreateProtectedDir), built in
// place: the descriptor points into the ACL and the ACL holds copies of the SIDs.
struct ProtectedFolderSecurity {
  static constexpr DWORD kInherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  // Three allow entries, each with a SID of at most SECURITY_MAX_SID_SIZE bytes.
  static constexpr DWORD kAclBytes = sizeof(ACL) + 3 * (sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE);

  SECURITY_DESCRIPTOR descriptor{};
  alignas(DWORD) BYTE acl[kAclBytes]{};
  OsResult built;

  ProtectedFolderSecurity() {
    const struct {
      WELL_KNOWN_SID_TYPE sid;
      DWORD access;
    } entries[] = {
        {WinLocalSystemSid, FILE_ALL_ACCESS},
        {WinBuiltinAdministratorsSid, FILE_ALL_ACCESS},
        {WinBuiltinUsersSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE},
    };
    PACL list = reinterpret_cast<PACL>(acl);
    if (!::InitializeAcl(list, kAclBytes, ACL_REVISION)) {
      built = LastOsError();
      return;
    }
    for (const auto& e : entries) {
      alignas(DWORD) BYTE sid[SECURITY_MAX_SID_SIZE];
      DWORD sidBytes = sizeof(sid);
      if (!::CreateWellKnownSid(e.sid, nullptr, sid, &sidBytes) ||
          !::AddAccessAllowedAceEx(list, ACL_REVISION, kInherit, e.access, sid)) {
        built = LastOsError();
        return;
      }
    }
    if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED)) {
      built = LastOsError();
    }
  }
  ProtectedFolderSecurity(const ProtectedFolderSecurity&) = delete;
  ProtectedFolderSecurity& operator=(const ProtectedFolderSecurity&) = delete;
};

// Opens `path` as SaveToFile does: created or truncated, no sharing.
// DELETE lets a writer rename the file it holds open (FileWriterWin32::RenameTo).
UniqueFileHandle CreateForWriting(const std::u16string& path) {
  return UniqueFileHandle(::CreateFileW(W(path), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
}

// All `size` bytes, in calls of at most 1 GiB; the code of the call that failed.
OsResult WriteAll(HANDLE file, const char* bytes, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    const BOOL wrote = ::WriteFile(file, bytes, chunk, &written, nullptr);
    if (!wrote || written == 0) return wrote ? FailedWith(ERROR_WRITE_FAULT) : LastOsError();
    bytes += written;
    size -= written;
  }
  return kOsSuccess;
}

// After the last write, so that no write moves it again; GENERIC_WRITE holds the
// FILE_WRITE_ATTRIBUTES right it needs. A refusal is ignored.
void SetLastWriteTime(HANDLE file, uint64_t lastWriteTime) {
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(lastWriteTime);
  ft.dwHighDateTime = static_cast<DWORD>(lastWriteTime >> 32);
  ::SetFileTime(file, nullptr, nullptr, &ft);
}

class FileWriterWin32 final : public IFileWriter {
 public:
  explicit FileWriterWin32(UniqueFileHandle file) : file_(std::move(file)) {}

  OsResult Write(const void* data, size_t size) override {
    if (!file_) return FailedWith(ERROR_INVALID_HANDLE);
    return WriteAll(file_.Get(), static_cast<const char*>(data), size);
  }
  void SetLastWriteTime(uint64_t fileTime) override { time_ = fileTime; }
  OsResult Close() override {
    if (!file_) return FailedWith(ERROR_INVALID_HANDLE);
    if (time_) setup::SetLastWriteTime(file_.Get(), *time_);
    return Checked(::CloseHandle(file_.Release()));
  }
  OsResult RenameTo(const std::u16string& path) override {
    if (!file_) return FailedWith(ERROR_INVALID_HANDLE);
    // The time first: the file is complete under its new name from the moment it has that name.
    if (time_) setup::SetLastWriteTime(file_.Get(), *time_);
    // FILE_RENAME_INFO ends in the name (its length in bytes, without the terminating zero).
    const size_t nameBytes = path.size() * sizeof(char16_t);
    std::vector<unsigned char> buffer(offsetof(FILE_RENAME_INFO, FileName) + nameBytes + sizeof(WCHAR), 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, path.data(), nameBytes);
    return Checked(::SetFileInformationByHandle(file_.Get(), FileRenameInfo, info, static_cast<DWORD>(buffer.size())));
  }

 private:
  UniqueFileHandle file_;
  std::optional<uint64_t> time_;
};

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
  OsResult CreateProtectedDir(const std::u16string& path) override {
    ProtectedFolderSecurity security;
    if (!security.built.ok()) return security.built;
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &security.descriptor, FALSE};
    // Created with its descriptor in one call: there is no moment at which the folder exists
    // with the inherited one.
    return Checked(::CreateDirectoryW(W(path), &attributes));
  }
  OsResult DeleteFile(const std::u16string& path) override { return Checked(::DeleteFileW(W(path))); }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    return Checked(::MoveFileW(W(from), W(to)));
  }
  OsResult RemoveDir(const std::u16string& path) override { return Checked(::RemoveDirectoryW(W(path))); }
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& path) override {
    return Checked(::MoveFileExW(W(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  }

  OsResult ScheduleDeleteAtReboot(const std::u16string& path) override {
    return Checked(::MoveFileExW(W(path), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
  }

  // The memory stream's SaveToFile: create (or truncate) with no sharing, write, set the time,
  // close.
  void SaveToFile(const std::u16string& path, const void* data, size_t size,
                  std::optional<uint64_t> lastWriteTime) override {
    UniqueFileHandle file = CreateForWriting(path);
    // The code is read before the message is built, which may touch the last error.
    if (!file) {
      const OsResult error = LastOsError();
      throw OsError("cannot create file: " + ToUtf8(path), error);
    }
    const OsResult written = WriteAll(file.Get(), static_cast<const char*>(data), size);
    if (!written.ok()) throw OsError("cannot write file: " + ToUtf8(path), written);
    if (lastWriteTime) SetLastWriteTime(file.Get(), *lastWriteTime);
  }

  OsValue<std::unique_ptr<IFileWriter>> CreateFileWriter(const std::u16string& path) override {
    UniqueFileHandle file = CreateForWriting(path);
    if (!file) return LastOsError();
    return std::unique_ptr<IFileWriter>(std::make_unique<FileWriterWin32>(std::move(file)));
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

  // The profile-string functions: the file stays in the form the product and the system read.
  std::unique_ptr<IIniFile> OpenIniFile(const std::u16string& path) override { return OpenProfileIniFile(path); }
};

}  // namespace

IFileSystem& SystemFileSystem() {
  static FileSystemWin32 fs;
  return fs;
}

}  // namespace setup
