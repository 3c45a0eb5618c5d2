// File-system seam. Paths are UTF-16 text in Windows form (backslash separators).
//
// SystemFileSystem() is the real one: Win32 calls on Windows; on the host, POSIX calls on the
// same text with every backslash read as '/', so native tests work on real files in temp folders,
// and the Win32 code Windows gives in the same case. Tests wrap it to inject single failures (a
// delete refused, a folder not creatable).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ini_file.h"
#include "platform/os_result.h"

#ifdef _WIN32
// windows.h maps DeleteFile and MoveFile to their W forms; the seam's methods keep their own
// names in every translation unit, whatever it includes later.
#include <windows.h>
#undef DeleteFile
#undef MoveFile
#endif

namespace setup {

// A file being written in pieces, from IFileSystem::CreateFileWriter: the bytes in order, then the
// last-write time, then Close. The owner holds the open file (no sharing) until Close or its own
// end; a writer dropped without Close closes the file and loses the result, leaving whatever was
// written for its caller to delete.
class IFileWriter {
 public:
  virtual ~IFileWriter() = default;
  // Appends `size` bytes: all of them, or the error of the write that failed (ERROR_DISK_FULL...).
  virtual OsResult Write(const void* data, size_t size) = 0;
  // The last-write time (FILETIME units) that Close sets through the same handle after the last
  // write. A time the system refuses is ignored, as by SaveToFile.
  virtual void SetLastWriteTime(uint64_t fileTime) = 0;
  // Sets the time, if one was given, and closes the file: the close's result (a delayed write
  // may fail here). Called once; nothing is written after it.
  virtual OsResult Close() = 0;
  // After the last write: sets the time, if one was given, and gives the still-open file the name
  // `path` (a full path on the same volume; a file already there is not replaced,
  // ERROR_ALREADY_EXISTS). Close then leaves the file under that name. One call instead of Close
  // and a MoveFile that opens the file again. ERROR_NOT_SUPPORTED: this writer cannot; nothing
  // happened, Close and MoveFile instead.
  virtual OsResult RenameTo(const std::u16string& path) {
    (void)path;
    return FailedWith(kErrorNotSupported);
  }
};

class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  virtual bool FileExists(const std::u16string& path) = 0;       // a file, not a folder
  virtual bool DirectoryExists(const std::u16string& path) = 0;
  virtual OsResult CreateDir(const std::u16string& path) = 0;    // one level (CreateDirectoryW)
  // One level, created with an explicit protected DACL instead of its parent's inherited one:
  // SYSTEM and Administrators full control, Users read and execute, each inherited by every file
  // and folder below (OI|CI), nothing inherited from above (SE_DACL_PROTECTED); well-known SIDs,
  // so any language of Windows. For the top folder the setup creates for an installation: under
  // a folder such as C:\ it would otherwise inherit write access for every user, who could then
  // replace the programs that the elevated setup and the product start. An existing folder is
  // not touched (ERROR_ALREADY_EXISTS). The host has no ACLs: mode 0755 says the same there.
  virtual OsResult CreateProtectedDir(const std::u16string& path) = 0;
  virtual OsResult DeleteFile(const std::u16string& path) = 0;   // DeleteFileW
  virtual OsResult MoveFile(const std::u16string& from, const std::u16string& to) = 0;  // MoveFileW
  // MoveFileExW(path, NULL, MOVEFILE_DELAY_UNTIL_REBOOT): Windows deletes the file at its next start.
  virtual OsResult ScheduleDeleteAtReboot(const std::u16string& path) = 0;
  // Creates or replaces the file with exactly these bytes (the memory stream's SaveToFile), and,
  // when `lastWriteTime` is given, sets that last-write time (a FILETIME value, 100 ns units
  // since 1601-01-01 UTC) through the same handle after the last write, before it is closed: one
  // open per file. Throws OsError naming the path when the file cannot be created or written; a
  // time that cannot be set is ignored (the file stays written, with the time of its writing).
  virtual void SaveToFile(const std::u16string& path, const void* data, size_t size,
                          std::optional<uint64_t> lastWriteTime) = 0;
  // Creates or replaces `path` for writing in pieces (the streaming SaveToFile: same open, same
  // time rule), so a file of any size needs no memory of its size. The error of the create when it
  // fails. By default the pieces are gathered and handed to this seam's SaveToFile at Close, so a
  // wrapper that overrides only SaveToFile still sees every file; the system's and the in-memory
  // file systems write as they go, and a wrapper of one forwards this call.
  virtual OsValue<std::unique_ptr<IFileWriter>> CreateFileWriter(const std::u16string& path);
  // Whole file content.
  virtual OsValue<std::string> ReadFile(const std::u16string& path) = 0;

  // A full path from a root, as this system writes one: on Windows a drive letter with ":\" or
  // ":/" ("C:\", "d:/Apps") or a UNC path that names server and share ("\\server\share");
  // on the host, a path that starts with '/'. Relative, drive-relative ("C:", "C:Apps") and
  // empty paths are not.
  virtual bool IsAbsolutePath(const std::u16string& path) = 0;
  // The path exists and is a reparse point (junction, symbolic link, mount point; on the host a
  // symbolic link), looked at itself, not followed: a folder that leads somewhere else.
  virtual bool IsLink(const std::u16string& path) = 0;

  // The removing side of folders, which the uninstaller uses. A file system that only stands in
  // for an installation may leave them out: each then answers ERROR_NOT_SUPPORTED.
  //
  // RemoveDirectoryW: one folder, only when it is empty (ERROR_DIR_NOT_EMPTY otherwise); a link
  // is removed itself, never what it leads to.
  virtual OsResult RemoveDir(const std::u16string&) { return FailedWith(kErrorNotSupported); }
  // MoveFileExW(folder, NULL, MOVEFILE_DELAY_UNTIL_REBOOT): Windows removes the folder at its next
  // start, after the files scheduled before it, if it is empty by then.
  virtual OsResult ScheduleFolderRemovalAtReboot(const std::u16string&) { return FailedWith(kErrorNotSupported); }

  // The INI accessor of the file `path` of this file system (platform/ini_file.h); creating it
  // touches no file. By default our INI reader/writer working through this seam's ReadFile and
  // SaveToFile, so a wrapper or a fake holds the settings file with its other files; the Windows
  // file system gives the profile-string functions instead. A wrapper of the Windows file system
  // forwards this call. The accessor must not outlive this object.
  virtual std::unique_ptr<IIniFile> OpenIniFile(const std::u16string& path);
};

IFileSystem& SystemFileSystem();

}  // namespace setup
