// Windows: mingw's lstat is stat, so links are found by what the system says of each folder
// component: refused when it is a reparse point (junction, symbolic link, mount point), or when
// the folder it opens is not the one the path names (its final path is not the parent's final
// path plus the component: wine reports a Unix symbolic link only that way). The handles stay
// open without FILE_SHARE_DELETE until the file is written, so no checked folder can be renamed
// away and replaced by a link meanwhile.
#include "output_folder.h"

#include <windows.h>

#include <string>
#include <system_error>
#include <vector>

#include "file_io_win32.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {

void OutputFolderHandleTraits::Close(void* h) { ::CloseHandle(h); }

namespace {

constexpr DWORD kShareNoDelete = FILE_SHARE_READ | FILE_SHARE_WRITE;

// The folder `name` in the folder whose final path is `parentFinal`, opened for as long as the
// handle is held; empty when it is missing, no folder, a reparse point, or leads elsewhere.
OutputFolderHandle OpenFolderItself(const std::wstring& parentFinal, const fs::path& path, const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return OutputFolderHandle();
  OutputFolderHandle h(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareNoDelete, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!h || !::GetFileInformationByHandle(h.Get(), &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    return OutputFolderHandle();
  if (!IsFinalPathOfChild(FinalPathOf(h.Get()), parentFinal, name)) return OutputFolderHandle();
  return h;
}

// Removes what holds the file name `name` at `path`, in the folder whose final path is
// `parentFinal`; true when nothing holds it (any more).
bool RemoveWhatIsInTheWay(const std::wstring& parentFinal, const fs::path& path, const std::wstring& name) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)  // the link itself goes, not its target
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? ::RemoveDirectoryW(path.c_str()) != FALSE
                                                        : ::DeleteFileW(path.c_str()) != FALSE;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  // Deleted through the handle that was checked, so nothing swapped in meanwhile goes instead.
  OutputFolderHandle file(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file || !IsFinalPathOfChild(FinalPathOf(file.Get()), parentFinal, name)) return false;
  FILE_DISPOSITION_INFO disposition;
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(file.Get(), FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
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

void OutputFolder::WriteFile(const fs::path& relative, uint64_t size, const ByteSource& source,
                             std::optional<uint64_t> lastWriteTime) {
  const fs::path target = root_ / relative;
  std::vector<OutputFolderHandle> held;  // every folder between the root and the file
  fs::path current = root_;
  std::wstring parentFinal = FinalPathOf(handle_.Get());
  for (const fs::path& part : relative.parent_path()) {
    current /= part;
    OutputFolderHandle folder = OpenFolderItself(parentFinal, current, part.wstring());
    if (!folder && ::GetFileAttributesW(current.c_str()) == INVALID_FILE_ATTRIBUTES &&
        (::CreateDirectoryW(current.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS))
      folder = OpenFolderItself(parentFinal, current, part.wstring());
    if (!folder || parentFinal.empty())
      throw ToolError(kExitUnwritable, "cannot create the folder of " + PathText(target) +
                                           " (or a link or junction is in the way)");
    parentFinal = FinalPathOf(folder.Get());
    held.push_back(std::move(folder));
  }

  // Whatever holds the file's name is replaced, never written through: a plain file is removed
  // (a hard link to a file elsewhere included, which an overwrite would write through), and so is
  // a link that Windows reports as one; a link that only its final path gives away is refused, as
  // removing it by name under wine removes what it points at.
  if (!RemoveWhatIsInTheWay(parentFinal, target, relative.filename().wstring()))
    throw ToolError(kExitUnwritable, "cannot create " + PathText(target) + " (a folder, a link or a protected file is in the way)");
  // CREATE_NEW fails on any name that exists again, a link planted since included.
  OutputFolderHandle file(::CreateFileW(target.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) throw ToolError(kExitUnwritable, "cannot create " + PathText(target));
  for (uint64_t left = size; left > 0;) {
    const uint8_t* bytes = nullptr;
    size_t count = source(bytes, left);
    left -= count;
    while (count > 0) {
      const DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
      DWORD written = 0;
      if (!::WriteFile(file.Get(), bytes, chunk, &written, nullptr) || written == 0)
        throw ToolError(kExitUnwritable, "cannot write " + PathText(target));
      bytes += written;
      count -= written;
    }
  }
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(lastWriteTime.value_or(0));
  ft.dwHighDateTime = static_cast<DWORD>(lastWriteTime.value_or(0) >> 32);
  if (lastWriteTime && !::SetFileTime(file.Get(), nullptr, nullptr, &ft))
    throw ToolError(kExitUnwritable, "cannot set the time of " + PathText(target));
  if (!::CloseHandle(file.Release())) throw ToolError(kExitUnwritable, "cannot write " + PathText(target));
}

}  // namespace packtool
