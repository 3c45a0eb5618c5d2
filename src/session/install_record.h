// The install record: what an install made that the manifest (Uninstall.dat, whose layout peers
// read and which therefore stays as it is) cannot say. It is the file "UninstallRecord.dat" beside
// the manifest, written with it, read by the uninstaller:
//   [CreatedKeys]   every registry key the product created (each level that did not exist before)
//   [Values]        "key|value name" of every value that is the product's
//   [CountedFiles]  files outside the product's folder whose SharedDLLs count the product raised
//   [KeptFiles]     files outside the product's folder that existed before the install and are not
//                   counted: another program's (or Windows') file, never removed
// Keys are "HKEY_LOCAL_MACHINE\SOFTWARE\..." (full root name, one backslash between components, no
// trailing one). A bar cannot occur in a key path or a value name of the command list (it
// separates the fields there), so it separates them here. Lines in the package's code page, CR LF,
// as the manifest.
//
// During the install the session holds the record as it grows, with the facts the final record is
// decided from: every value written, and whether it existed before; every file written outside
// the product's folder, and whether it existed before. The worker adds files (on its thread, as
// it adds to the FileList), the command pass adds keys and values (main thread).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/filesystem.h"
#include "platform/registry.h"

namespace setup {

inline constexpr char16_t kInstallRecordName[] = u"UninstallRecord.dat";

// "ROOT\sub\key" in the record's one form: full root name, components joined by one backslash.
std::u16string RecordKeyText(RegRoot root, std::u16string_view subKey);
// A key text or a path with one backslash between components and none at the end.
std::u16string CollapsedRecordText(std::u16string_view text);
// A key text or a path folded for comparison (upper case, one backslash between components).
std::u16string FoldedRecordText(std::u16string_view text);

struct RecordedValue {
  std::u16string key;  // RecordKeyText
  std::u16string name;
  bool existedBefore = false;  // during the install only: the value was there before it was written
};

struct WrittenFile {
  std::u16string path;
  bool existedBefore = false;
};

class InstallRecord {
 public:
  // Each adds once (compared folded); the first spelling is kept.
  void AddCreatedKey(const std::u16string& key);
  // A value added again is the product's when any write found it missing.
  void AddValue(const std::u16string& key, const std::u16string& name, bool existedBefore);
  void AddCountedFile(const std::u16string& path);
  void AddKeptFile(const std::u16string& path);
  // A file the worker wrote outside the product's folder.
  void AddWrittenFile(const std::u16string& path, bool existedBefore);

  bool HasCreatedKey(std::u16string_view key) const;
  bool HasValue(std::u16string_view key, std::u16string_view name) const;
  bool IsCounted(std::u16string_view path) const;
  bool IsKept(std::u16string_view path) const;

  const std::vector<std::u16string>& CreatedKeys() const { return createdKeys_; }
  const std::vector<RecordedValue>& Values() const { return values_; }
  const std::vector<std::u16string>& CountedFiles() const { return countedFiles_; }
  const std::vector<std::u16string>& KeptFiles() const { return keptFiles_; }
  const std::vector<WrittenFile>& WrittenFiles() const { return writtenFiles_; }
  bool Empty() const {
    return createdKeys_.empty() && values_.empty() && countedFiles_.empty() && keptFiles_.empty();
  }

  // The record as the file holds it: created keys, the product's values, counted and kept files.
  // A value is the product's when it did not exist before the install, or its key is one the
  // product created.
  std::string ToBytes() const;
  // Reads the file (unknown sections and lines without a bar under [Values] are read past).
  static InstallRecord Parse(std::string_view bytes);

 private:
  std::vector<std::u16string> createdKeys_;
  std::vector<RecordedValue> values_;
  std::vector<std::u16string> countedFiles_;
  std::vector<std::u16string> keptFiles_;
  std::vector<WrittenFile> writtenFiles_;
  std::unordered_set<std::u16string> keySet_, countedSet_, keptSet_, writtenSet_;
  std::unordered_map<std::u16string, size_t> valueIndex_;  // folded key + "|" + folded name -> values_
};

// Adds the earlier record's keys, values and files to `now` (an upgrade keeps what the earlier
// install recorded: a key the earlier version created is still the product's).
void MergeEarlierRecord(InstallRecord& now, const InstallRecord& earlier);

// Worker: notes a file about to be written outside `installPath`, and whether it exists now.
// Nothing for a file inside the install folder.
void NoteFileBeforeWrite(InstallRecord& record, const std::u16string& installPath, const std::u16string& path,
                         IFileSystem& files);

}  // namespace setup
