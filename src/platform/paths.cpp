/*
 * Cuts backslash-separated path text into parts and, through the file-system interface it is
 * given, creates folders, looks for links and renames a file out of the way. Both folder creators
 * share one walker and differ only in the callback that handles a missing folder. The text
 * functions work by position and never touch the disk. They split at backslashes alone; '/' counts
 * only as the separator after a drive letter in IsWindowsAbsolutePath.
 */
#include "platform/paths.h"

#include <algorithm>
#include <string_view>

#include "platform/codepage.h"
#include "platform/text.h"

namespace setup {

std::u16string GetFilePath(int csidl, IShellFolders& shell) {
  const auto path = shell.FolderPath(csidl);
  return path ? FromAnsi(*path) : std::u16string();
}

namespace {

// Walks `path` from its drive root ("D:\" when it holds ":\", else from its first character) one
// component at a time and calls `create` for every prefix that is not an existing folder.
template <typename Create>
void ForEachMissingFolder(const std::u16string& path, IFileSystem& fs, Create create) {
  if (path.empty()) return;
  std::u16string start;
  std::u16string_view remainder;
  const size_t root = path.find(u":\\");
  if (root != std::u16string::npos) {
    // The root goes into `start` unchecked, so no attempt is made to create it. For "D:\A\B" the
    // walk starts with "D:\" and tests "D:\A", then "D:\A\B".
    start = path.substr(0, root + 2);
    remainder = std::u16string_view(path).substr(root + 2);
  } else {
    // The first character is only moved over, not tested alone: "AB\C" gives "A" and "B\C", and
    // the first prefix tested is "AB".
    start = path.substr(0, 1);
    remainder = std::u16string_view(path).substr(1);
  }
  while (!remainder.empty()) {
    const size_t slash = remainder.find(u'\\');
    start += remainder.substr(0, slash);
    // After a trailing backslash the remainder is empty, which ends the loop, so "D:\A\" tests the
    // same prefixes as "D:\A".
    remainder = slash == std::u16string_view::npos ? std::u16string_view() : remainder.substr(slash + 1);
    // Parents come before children, because creating a folder needs its parent to exist. The
    // outcome of `create` is not seen here, so the walk goes on after a failure.
    if (!fs.DirectoryExists(start)) create(start);
    start += u'\\';
  }
}

}  // namespace

void MakeDirEx(const std::u16string& path, IFileSystem& fs) {
  ForEachMissingFolder(path, fs, [&fs](const std::u16string& folder) { fs.CreateDir(folder); });
}

std::u16string MakeProtectedDirEx(const std::u16string& path, IFileSystem& fs) {
  std::u16string protectedFolder;
  bool first = true;
  ForEachMissingFolder(path, fs, [&](const std::u16string& folder) {
    if (first) {
      // Cleared before the attempt: if the protected creation fails, later folders still take the
      // plain branch and the result stays empty.
      first = false;
      if (fs.CreateProtectedDir(folder).ok()) protectedFolder = folder;
    } else {
      fs.CreateDir(folder);
    }
  });
  return protectedFolder;
}

std::u16string FirstLinkBelow(const std::u16string& folder, const std::u16string& path, IFileSystem& fs) {
  // The required trailing backslash makes the prefix end at a component boundary, so "C:\App\"
  // does not match "C:\Apple\x".
  if (folder.empty() || folder.back() != u'\\' || path.size() <= folder.size() ||
      !SameTextIgnoreCase(std::u16string_view(path).substr(0, folder.size()), folder))
    return {};
  size_t end = folder.size();
  while (end < path.size()) {
    // Searching from end + 1 steps past the separator found last time. With "C:\App\" and
    // "C:\App\bin\x.dll", `end` goes 7, 10, 16, giving "C:\App\bin" and then the whole path.
    end = path.find(u'\\', end + 1);
    if (end == std::u16string::npos) end = path.size();
    const std::u16string entry = path.substr(0, end);
    if (fs.IsLink(entry)) return entry;
    if (!fs.DirectoryExists(entry)) break;  // nothing below a missing entry exists yet
  }
  return {};
}

OsValue<std::u16string> MoveAside(const std::u16string& path, IFileSystem& fs) {
  for (int n = 0; n < kAsideNameAttempts; ++n) {
    const std::u16string aside = path + u".tmp" + (n == 0 ? std::u16string() : IntToText(n));
    // The move itself finds out whether the name is free, so no other program can take the name
    // between a check and the move. Only the two "exists" codes lead to the next name; another
    // failure ends the search.
    const OsResult moved = fs.MoveFile(path, aside);
    if (moved.code == kErrorAlreadyExists || moved.code == kErrorFileExists) continue;
    if (!moved.ok()) return moved;
    return aside;
  }
  return FailedWith(kErrorAlreadyExists);
}

std::u16string ExtractFileDir(const std::u16string& path) {
  const size_t last = path.rfind(u'\\');
  if (last == std::u16string::npos) return {};
  // Testing last > 0 keeps the index in range for "\a", which gives empty text.
  if (last > 0 && path[last - 1] == u':') return path.substr(0, last + 1);  // a drive root keeps it
  return path.substr(0, last);
}

std::u16string ExtractFileDrive(const std::u16string& path) {
  if (path.size() >= 2 && path[1] == u':') return path.substr(0, 2);
  if (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\') {
    // "\\server\share": up to, not including, the backslash after the share name.
    int separators = 0;
    size_t i = 2;
    while (i < path.size()) {
      // Stops at the second backslash after the leading pair: in "\\server\share\dir" they are at
      // 8 and 14, so 14 characters are kept. With fewer backslashes the whole path is returned.
      if (path[i] == u'\\' && ++separators == 2) break;
      ++i;
    }
    return path.substr(0, i);
  }
  return {};
}

bool IsWindowsAbsolutePath(std::u16string_view path) {
  const auto separator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  const auto letter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
  if (path.size() >= 3 && letter(path[0]) && path[1] == u':' && separator(path[2])) return true;
  if (path.size() < 2 || path[0] != u'\\' || path[1] != u'\\') return false;
  const std::u16string_view rest = path.substr(2);
  const size_t slash = rest.find(u'\\');
  if (slash == std::u16string_view::npos) return false;
  const std::u16string_view server = rest.substr(0, slash);
  // Without a further backslash, find gives npos and the count becomes huge; substr clamps it to
  // the end of the text.
  const std::u16string_view share = rest.substr(slash + 1, rest.find(u'\\', slash + 1) - (slash + 1));
  return !server.empty() && server != u"?" && server != u"." && !share.empty();
}

std::vector<std::u16string_view> PathComponents(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  // When the last component ends at the text's end, `start` becomes size + 1 and the loop stops;
  // empty text takes one pass and adds nothing.
  while (start <= text.size()) {
    const size_t end = std::min(text.find(u'\\', start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

std::u16string IncludeTrailingBackslash(const std::u16string& folder) {
  if (!folder.empty() && folder.back() == u'\\') return folder;
  return folder + u'\\';
}

// A drive root gets no exception here, unlike in ExtractFileDir: "C:\" becomes "C:".
std::u16string ExcludeTrailingBackslash(const std::u16string& folder) {
  if (!folder.empty() && folder.back() == u'\\') return folder.substr(0, folder.size() - 1);
  return folder;
}

}  // namespace setup
