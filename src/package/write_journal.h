// WriteJournal: what one extraction run changed on disk, kept so that the run can be undone until
// it has succeeded. The worker notes each change right after it is made:
// - a file added where none was (FileAdded);
// - a file replaced: the earlier file was moved aside to a free name in its own folder and is
//   kept there (FileReplaced), the new one now has its name;
// - a folder created (FolderAdded).
// A run that fails or is stopped rolls back; a run that succeeds commits.
//
// Contracts:
// - Rollback undoes the file changes newest first (a path written twice in one run is thus put
//   back through each of its states), then removes the added folders, the deepest (the latest
//   created) first. It goes on past a failure and returns every change it could not undo, with
//   the system's error: a restore that fails is reported, never hidden. Afterwards the journal is
//   empty.
// - Commit deletes every kept-aside file; one that cannot be deleted now (a running program
//   keeps its file in use) is scheduled for deletion at the next start of Windows (a refused
//   schedule leaves a stray file, nothing worse). Returns true when any kept-aside file could not
//   be deleted now (a restart finishes the install). Afterwards the journal is empty.
// - Not thread-safe: one worker owns it.
#pragma once

#include <string>
#include <vector>

#include "platform/filesystem.h"
#include "platform/os_result.h"

namespace setup {

class WriteJournal {
 public:
  // One change that could not be undone: the path it concerns and why.
  struct Failure {
    std::u16string path;
    OsResult result;
    friend bool operator==(const Failure&, const Failure&) = default;
  };

  void FileAdded(const std::u16string& path);
  void FileReplaced(const std::u16string& path, const std::u16string& aside);
  void FolderAdded(const std::u16string& path);
  bool Empty() const { return files_.empty() && folders_.empty(); }

  std::vector<Failure> Rollback(IFileSystem& files);
  bool Commit(IFileSystem& files);

 private:
  struct FileChange {
    std::u16string path;
    std::u16string aside;  // empty: the file was added
  };
  std::vector<FileChange> files_;
  std::vector<std::u16string> folders_;  // in the order they were created
};

}  // namespace setup
