#include "package/write_journal.h"

namespace setup {

void WriteJournal::FileAdded(const std::u16string& path) { files_.push_back({path, {}}); }

void WriteJournal::FileReplaced(const std::u16string& path, const std::u16string& aside) {
  files_.push_back({path, aside});
}

void WriteJournal::FolderAdded(const std::u16string& path) { folders_.push_back(path); }

std::vector<WriteJournal::Failure> WriteJournal::Rollback(IFileSystem& files) {
  std::vector<Failure> failures;
  for (auto change = files_.rbegin(); change != files_.rend(); ++change) {
    // The new file goes first; a missing one (a move over it that failed) is no failure.
    const OsResult removed = files.DeleteFile(change->path);
    if (!removed.ok() && (removed.code != kErrorFileNotFound || files.FileExists(change->path))) {
      failures.push_back({change->path, removed});
      continue;  // the earlier file, if any, stays under its aside name

    }
    if (change->aside.empty()) continue;
    const OsResult restored = files.MoveFile(change->aside, change->path);
    if (!restored.ok()) failures.push_back({change->aside, restored});
  }
  for (auto folder = folders_.rbegin(); folder != folders_.rend(); ++folder) {
    const OsResult removed = files.RemoveDir(*folder);
    if (!removed.ok()) failures.push_back({*folder, removed});
  }
  files_.clear();
  folders_.clear();
  return failures;
}

bool WriteJournal::Commit(IFileSystem& files) {
  bool scheduled = false;
  for (const FileChange& change : files_) {
    if (change.aside.empty() || files.DeleteFile(change.aside).ok()) continue;
    // In use: Windows deletes it at its next start. A refusal leaves a stray file, nothing worse.
    files.ScheduleDeleteAtReboot(change.aside);
    scheduled = true;
  }
  files_.clear();
  folders_.clear();
  return scheduled;
}

}  // namespace setup
