// A file system held in memory, with Windows' answers: for native tests and for packtool's plan,
// which runs the setup's install code with no current folder and nothing written to disk.
//
// Paths are full Windows paths ("C:\Program Files\a.txt", '/' read as '\'); "." and ".." are
// resolved and repeated separators read as one, as Windows reads them. Names are matched without
// regard to letter case (AnsiUpperCase) and keep the spelling they were created with; a path
// that ends with a separator names a folder only (a file there: ERROR_INVALID_NAME). Every
// drive root A:\ to Z:\ exists and cannot be created or removed. A relative, drive-relative or
// UNC path names nothing here: an operation on it fails with ERROR_PATH_NOT_FOUND. Trailing dots
// and blanks of a name are kept (Windows strips them), and there are no short 8.3 names.
//
// The operations answer as their Win32 calls do (IFileSystem): a missing file
// ERROR_FILE_NOT_FOUND, a missing folder above it ERROR_PATH_NOT_FOUND, an existing target of a
// move or a folder that exists ERROR_ALREADY_EXISTS, a folder where a file is meant
// ERROR_ACCESS_DENIED. Beyond them it keeps what the real system would keep elsewhere:
// - CreateProtectedDir marks the folder protected (the DACL it would carry);
// - ScheduleDeleteAtReboot and ScheduleFolderRemovalAtReboot record the request, in one list in
//   the order given as Windows keeps them, and succeed (the request is only recorded until the
//   restart, existing or not);
// - a link (a junction or a symbolic link to a folder) is an entry set up with AddLink: IsLink
//   answers yes for it, and otherwise it behaves as the folder it leads to, which is not
//   modelled;
// - SaveToFile keeps the last-write time it was given (none: "the time of writing");
// - a file written in pieces (CreateFileWriter) is created at once and takes its bytes as they
//   come; past the limit given to the constructor its bytes are dropped and only its size is
//   kept (`dropped`): reading it then fails with ERROR_NOT_SUPPORTED. packtool's plan sets a limit
//   so that a product of any size needs no memory of its size; tests keep every byte.
// The settings file's INI layer is our reader/writer on these files (IFileSystem::OpenIniFile).
// Safe to use from several threads (the extraction worker and the main thread): each operation
// holds a spin lock for its few steps (no std::mutex: the Windows toolchain's library has none).
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/filesystem.h"

namespace setup {

class MemoryFileSystem final : public IFileSystem {
 public:
  // What is at a path.
  struct Entry {
    std::u16string path;  // full path in the spelling it was created with, no trailing '\'
    bool folder = false;
    bool link = false;           // a folder that leads somewhere else (IsLink)
    bool protectedDir = false;   // made with CreateProtectedDir
    std::string bytes;           // a file's content
    std::optional<uint64_t> lastWriteTime;  // FILETIME units, as SaveToFile was given it
    uint64_t size = 0;     // a file's size (bytes.size() unless its bytes were dropped)
    bool dropped = false;  // written in pieces past the limit: only its size is kept
  };

  // `keptBytes`: the largest file written in pieces whose bytes are kept.
  explicit MemoryFileSystem(uint64_t keptBytes = UINT64_MAX) : keptBytes_(keptBytes) {}
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // IFileSystem.
  bool FileExists(const std::u16string& path) override;
  bool DirectoryExists(const std::u16string& path) override;
  OsResult CreateDir(const std::u16string& path) override;
  OsResult CreateProtectedDir(const std::u16string& path) override;
  OsResult DeleteFile(const std::u16string& path) override;
  // MoveFileW: a file or a folder with everything below it; never replaces an existing target;
  // a folder does not move to another drive (ERROR_NOT_SAME_DEVICE) nor into itself
  // (ERROR_SHARING_VIOLATION); a change of letter case only renames.
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override;
  OsResult ScheduleDeleteAtReboot(const std::u16string& path) override;
  // Throws OsError naming the path, as the real one: ERROR_PATH_NOT_FOUND without the folder,
  // ERROR_ACCESS_DENIED for a folder. An existing file keeps the spelling of its name.
  void SaveToFile(const std::u16string& path, const void* data, size_t size,
                  std::optional<uint64_t> lastWriteTime) override;
  // Creates (or empties) the file at once, with the errors of SaveToFile; the writer appends to it
  // and Close sets the time. The file system must outlive the writer.
  OsValue<std::unique_ptr<IFileWriter>> CreateFileWriter(const std::u16string& path) override;
  OsValue<std::string> ReadFile(const std::u16string& path) override;
  bool IsAbsolutePath(const std::u16string& path) override;
  bool IsLink(const std::u16string& path) override;
  // RemoveDirectoryW: ERROR_DIR_NOT_EMPTY with anything below, ERROR_DIRECTORY for a file, a
  // drive root ERROR_ACCESS_DENIED. A link goes as an empty folder would.
  OsResult RemoveDir(const std::u16string& path) override;
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& path) override;

  // Setting up a case: a file with these bytes, or a link, with every folder above made as
  // needed. An existing entry is replaced. Throws std::invalid_argument for a path that names
  // nothing here (see above) or a drive root.
  void AddFile(const std::u16string& path, std::string bytes);
  void AddLink(const std::u16string& path);

  // Looking at the result: the entry at `path` (none for a drive root or a missing one), every
  // entry in path order (a folder before what is in it), and the paths given to
  // ScheduleDeleteAtReboot and ScheduleFolderRemovalAtReboot in the order given.
  std::optional<Entry> Find(const std::u16string& path) const;
  std::vector<Entry> Entries() const;
  std::vector<std::u16string> RebootDeletes() const;

 private:
  struct Name {
    std::u16string key;       // upper-cased: the map's key
    std::u16string spelling;  // as written, normalised
    bool asFolder = false;    // written with a trailing separator: it names a folder only
  };
  // The normalised name of a full drive path; none for any other path. A drive root is "C:".
  static std::optional<Name> Normalise(const std::u16string& path);
  static std::u16string ParentKey(const std::u16string& key);  // "" above a drive root
  static bool IsDriveRoot(const std::u16string& key) { return key.size() == 2; }

  bool FolderAt(const std::u16string& key) const;  // a drive root or a folder entry
  // The spelling of a new entry: the stored spelling of its folder and its own name as written.
  std::u16string Spelled(const Name& name) const;
  // ERROR_FILE_NOT_FOUND when the folder of `key` exists, else ERROR_PATH_NOT_FOUND.
  OsResult Missing(const std::u16string& key) const;
  OsResult MakeFolder(const std::u16string& path, bool protectedDir);
  void MakeFoldersAbove(const Name& name);

  class Writer;
  // Appends to the file `key` written by a Writer (gone: nothing happens), dropping its bytes past
  // the limit; sets its time when given.
  OsResult AppendTo(const std::u16string& key, const void* data, size_t size);
  void SetTimeOf(const std::u16string& key, std::optional<uint64_t> lastWriteTime);

  const uint64_t keptBytes_;
  mutable std::atomic_flag busy_;  // clear: no operation under way
  std::map<std::u16string, Entry> entries_;  // by key; drive roots are not entries
  std::vector<std::u16string> rebootDeletes_;
};

}  // namespace setup
