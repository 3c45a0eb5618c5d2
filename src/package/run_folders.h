// The file system as one extraction run sees it: every call goes to the seam it wraps, and the run
// remembers the folder it created protected for the install root (IFileSystem::CreateProtectedDir,
// through MakeProtectedDirEx) and the folders it has since created or found below it.
//
// Why checks below that folder can be skipped: the folder did not exist before this run, and its
// DACL lets only SYSTEM and Administrators change anything in it, inherited by all below. So
// everything below it was made during this run, by this run or by an administrator (who could do
// anything anyway). Hence, for a path below it:
// - no link can be on the way (a link needs write access there): FirstLinkBelow need not look;
// - no file exists that this run has not written: the first write of a path need not look for an
//   old file to delete or move aside (a path written twice in one run looks as before);
// - a folder this run created or found exists: it is not looked up again.
// Folders that existed before the run (an earlier installation, a folder the user made, anything
// above the created folder), and all of a run whose install root already existed, keep every
// check: whoever can write there can plant or swap a link at any time.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace setup {

class RunFolders final : public IFileSystem {
 public:
  // `files` must outlive this object.
  explicit RunFolders(IFileSystem& files) : files_(files) {}

  // True when `path` lies strictly below the folder this run created protected.
  bool InCreatedRoot(const std::u16string& path) const;
  // MakeDirEx (platform/paths.h) for `folder`: below the created folder, each missing level is
  // created without being looked up first, and levels already created or found are skipped.
  // Failures are ignored, as by MakeDirEx.
  void MakeFolder(const std::u16string& folder);
  // Whether a file can be at `path` already: false only for the first call with a path below the
  // created folder (compared without regard to case). Call once per write of `path`.
  bool MayHoldFile(const std::u16string& path);
  // Every folder created through this object (CreateDir, CreateProtectedDir), in order.
  const std::vector<std::u16string>& Created() const { return created_; }

  // IFileSystem: forwarded; a successful CreateProtectedDir (the first) and CreateDir below its
  // folder are remembered.
  bool FileExists(const std::u16string& path) override { return files_.FileExists(path); }
  bool DirectoryExists(const std::u16string& path) override { return files_.DirectoryExists(path); }
  OsResult CreateDir(const std::u16string& path) override;
  OsResult CreateProtectedDir(const std::u16string& path) override;
  OsResult DeleteFile(const std::u16string& path) override { return files_.DeleteFile(path); }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override { return files_.MoveFile(from, to); }
  OsResult ScheduleDeleteAtReboot(const std::u16string& path) override { return files_.ScheduleDeleteAtReboot(path); }
  void SaveToFile(const std::u16string& path, const void* data, size_t size,
                  std::optional<uint64_t> lastWriteTime) override {
    files_.SaveToFile(path, data, size, lastWriteTime);
  }
  OsValue<std::unique_ptr<IFileWriter>> CreateFileWriter(const std::u16string& path) override {
    return files_.CreateFileWriter(path);
  }
  OsValue<std::string> ReadFile(const std::u16string& path) override { return files_.ReadFile(path); }
  bool IsAbsolutePath(const std::u16string& path) override { return files_.IsAbsolutePath(path); }
  bool IsLink(const std::u16string& path) override { return files_.IsLink(path); }
  OsResult RemoveDir(const std::u16string& path) override { return files_.RemoveDir(path); }
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& path) override {
    return files_.ScheduleFolderRemovalAtReboot(path);
  }
  std::unique_ptr<IIniFile> OpenIniFile(const std::u16string& path) override { return files_.OpenIniFile(path); }

 private:
  IFileSystem& files_;
  std::u16string root_;                // the created folder, without a trailing backslash; empty: none
  std::set<std::u16string> folders_;   // upper-cased: folders below root_ known to exist
  std::set<std::u16string> written_;   // upper-cased: paths below root_ written in this run
  std::vector<std::u16string> created_;
};

}  // namespace setup
