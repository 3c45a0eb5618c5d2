/*
 * Creates folders and tracks written paths for one run. Until CreateProtectedDir first succeeds,
 * root_ is empty, so InCreatedRoot is false for every path, MakeFolder goes through MakeDirEx and
 * MayHoldFile answers true. From then on the sets folders_ and written_, keyed by upper-cased
 * path, answer for paths below root_.
 */
#include "package/run_folders.h"

#include <string_view>

#include "platform/paths.h"
#include "platform/text.h"

namespace setup {

bool RunFolders::InCreatedRoot(const std::u16string& path) const {
  return !root_.empty() && path.size() > root_.size() + 1 && path[root_.size()] == u'\\' &&
         SameTextIgnoreCase(std::u16string_view(path).substr(0, root_.size()), root_);
}

void RunFolders::MakeFolder(const std::u16string& folder) {
  if (!root_.empty() && SameTextIgnoreCase(folder, root_)) return;
  if (!InCreatedRoot(folder)) {
    MakeDirEx(folder, *this);
    return;
  }
  size_t end = root_.size();
  while (end < folder.size()) {
    // Starting at end + 1 steps over the last separator: C:\App\a\b gives C:\App\a, then
    // C:\App\a\b.
    end = folder.find(u'\\', end + 1);
    if (end == std::u16string::npos) end = folder.size();
    const std::u16string level = folder.substr(0, end);
    if (folders_.count(AnsiUpperCase(level))) continue;
    const OsResult created = CreateDir(level);  // remembered when it succeeds
    if (created.ok()) continue;
    if (created.code == kErrorAlreadyExists && files_.DirectoryExists(level)) {
      folders_.insert(AnsiUpperCase(level));
      continue;
    }
    return;  // nothing below a level that is not a folder can be created
  }
}

bool RunFolders::MayHoldFile(const std::u16string& path) {
  if (!InCreatedRoot(path)) return true;
  return !written_.insert(AnsiUpperCase(path)).second;
}

OsResult RunFolders::CreateDir(const std::u16string& path) {
  const OsResult result = files_.CreateDir(path);
  if (result.ok()) created_.push_back(path);
  if (result.ok() && InCreatedRoot(path)) folders_.insert(AnsiUpperCase(path));
  return result;
}

OsResult RunFolders::CreateProtectedDir(const std::u16string& path) {
  const OsResult result = files_.CreateProtectedDir(path);
  if (result.ok()) created_.push_back(path);
  if (result.ok() && root_.empty()) root_ = ExcludeTrailingBackslash(path);
  return result;
}

}  // namespace setup
