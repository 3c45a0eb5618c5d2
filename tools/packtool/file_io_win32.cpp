/*
 * The Windows side of the file helpers, using wide paths throughout. Link detection first looks at
 * the reparse attribute, then opens the entry and its folder and compares their resolved paths.
 * Times need no conversion, as the system already keeps them as FILETIME; the two 32-bit halves
 * are only joined or split.
 */
#include <windows.h>

#include <cstdio>
#include <string>

#include "file_io_win32.h"
#include "platform/win32_handles.h"

namespace packtool {

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
  // Widens character by character, which suits the plain ASCII of fopen modes.
  const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
}

std::wstring FinalPathOf(void* handle) {
  std::wstring path(MAX_PATH, L'\0');
  // When the buffer is too small the call returns the size needed, and on success the length
  // without the terminator, so n below the size means success. The second attempt has the larger
  // buffer; if the path has outgrown even that, the result is empty.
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
  // A drive root's final path, such as "\\?\C:\", already ends in a backslash, and a second one
  // would make every comparison fail.
  if (expected.back() != L'\\') expected += L'\\';
  expected += name;
  return CompareStringOrdinal(final.data(), static_cast<int>(final.size()), expected.data(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

bool IsLink(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return true;
  // Asks for attributes only and shares everything, so files in use elsewhere can still be opened.
  // Without FILE_FLAG_BACKUP_SEMANTICS, CreateFileW cannot open folders.
  const auto open = [](const std::filesystem::path& p) {
    return setup::UniqueFileHandle(CreateFileW(p.c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  };
  const setup::UniqueFileHandle entry = open(path), folder = open(path.parent_path());
  // An entry or folder that cannot be opened counts as no link, but one that opens with an unknown
  // final path counts as a link, since the comparison then fails.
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
  // The null pointers leave the creation and access times unchanged.
  return SetFileTime(file.Get(), nullptr, nullptr, &ft) != FALSE;
}

}  // namespace packtool
