// Windows: mingw's lstat is stat, so links are found by their attributes: each folder component
// is opened as itself (FILE_FLAG_OPEN_REPARSE_POINT) and refused when it is a reparse point
// (junction, symbolic link, mount point). The handles stay open without FILE_SHARE_DELETE until
// the file is written, so no checked folder can be renamed away and replaced by a link meanwhile.
#include "output_folder.h"

#include <windows.h>

#include <system_error>
#include <vector>

#include "file_io.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {

void OutputFolderHandleTraits::Close(void* h) { ::CloseHandle(h); }

namespace {

constexpr DWORD kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The folder itself, never what a link in its place points at; empty when it is missing, a
// reparse point or no folder.
OutputFolderHandle OpenFolderItself(const fs::path& path) {
  OutputFolderHandle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareNoDelete, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h || !::GetFileInformationByHandle(h.Get(), &info)) return OutputFolderHandle();
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return OutputFolderHandle();
  return h;
}

}  // namespace

OutputFolder::OutputFolder(const fs::path& root) {
  std::error_code ec;
  fs::create_directories(root, ec);
  root_ = fs::canonical(root, ec);
  if (!ec)
    handle_.Reset(::CreateFileW(root_.c_str(), FILE_READ_ATTRIBUTES, kShareNoDelete, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (ec || !handle_) throw ToolError(kExitUnwritable, "cannot create " + PathText(root));
}

void OutputFolder::WriteFile(const fs::path& relative, const void* data, size_t size,
                             std::optional<uint64_t> lastWriteTime) {
  const fs::path target = root_ / relative;
  std::vector<OutputFolderHandle> held;  // every folder between the root and the file
  fs::path current = root_;
  for (const fs::path& part : relative.parent_path()) {
    current /= part;
    OutputFolderHandle folder = OpenFolderItself(current);
    if (!folder && ::GetFileAttributesW(current.c_str()) == INVALID_FILE_ATTRIBUTES &&
        (::CreateDirectoryW(current.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS))
      folder = OpenFolderItself(current);
    if (!folder)
      throw ToolError(kExitUnwritable, "cannot create the folder of " + PathText(target) +
                                           " (or a link or junction is in the way)");
    held.push_back(std::move(folder));
  }

  // Whatever holds the file's name is replaced: a link (to a file or a folder) is removed itself,
  // and so is a hard link to a file elsewhere, which an overwrite would write through.
  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool isLink = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    const bool removed = isFolder ? isLink && ::RemoveDirectoryW(target.c_str()) : ::DeleteFileW(target.c_str()) != 0;
    if (!removed)
      throw ToolError(kExitUnwritable, "cannot create " + PathText(target) + " (a folder or a protected file is in the way)");
  }
  // CREATE_NEW fails on any name that exists again, a link planted since included.
  OutputFolderHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) throw ToolError(kExitUnwritable, "cannot create " + PathText(target));
  const auto* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!::WriteFile(file.Get(), bytes, chunk, &written, nullptr) || written == 0)
      throw ToolError(kExitUnwritable, "cannot write " + PathText(target));
    bytes += written;
    size -= written;
  }
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(lastWriteTime.value_or(0));
  ft.dwHighDateTime = static_cast<DWORD>(lastWriteTime.value_or(0) >> 32);
  if (lastWriteTime && !::SetFileTime(file.Get(), nullptr, nullptr, &ft))
    throw ToolError(kExitUnwritable, "cannot set the time of " + PathText(target));
  if (!::CloseHandle(file.Release())) throw ToolError(kExitUnwritable, "cannot write " + PathText(target));
}

}  // namespace packtool
