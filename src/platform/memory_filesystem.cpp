/*
 * Keeps a whole folder tree as one flat, sorted map from upper-cased full path to entry. A path is
 * first normalised into a key and a spelling; the operation then takes the spin lock, checks the
 * map and changes it. Sorting puts a folder before its contents, which moving and removing folders
 * rely on. The private lookup helpers take no lock and expect the caller to hold it, while the
 * append and set-time calls used by a file writer lock for themselves.
 */
#include "platform/memory_filesystem.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace setup {
namespace {

// Holds the file system's flag for one operation.
class Hold {
 public:
  // Not re-entrant: a second Hold on the same flag in one thread would spin forever, so a method
  // must not call another locking method while it holds one. Acquire here pairs with release in
  // the destructor, so each holder sees the map as the last one left it.
  explicit Hold(std::atomic_flag& busy) : busy_(busy) {
    while (busy_.test_and_set(std::memory_order_acquire)) {
    }
  }
  ~Hold() { busy_.clear(std::memory_order_release); }
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

 private:
  std::atomic_flag& busy_;
};

bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// `key` lies strictly below the folder `folderKey`.
bool IsBelow(const std::u16string& key, const std::u16string& folderKey) {
  // Something must follow the backslash. For the folder "C:\A", "C:\A\B" is below it, but "C:\A B"
  // is not, because its character at index 4 is a blank.
  return key.size() > folderKey.size() + 1 && key.compare(0, folderKey.size(), folderKey) == 0 &&
         key[folderKey.size()] == u'\\';
}

}  // namespace

// For example, "c:/Data/./x/../a.txt" leaves the parts "Data" and "a.txt", giving the spelling
// "C:\Data\a.txt" and the key "C:\DATA\A.TXT". It touches no shared state, so callers run it
// before taking the lock.
std::optional<MemoryFileSystem::Name> MemoryFileSystem::Normalise(const std::u16string& path) {
  // The separator after the colon is required, which turns away "C:" and the drive-relative "C:a".
  if (path.size() < 3 || !IsDriveLetter(path[0]) || path[1] != u':' || (path[2] != u'\\' && path[2] != u'/'))
    return std::nullopt;
  std::vector<std::u16string> parts;
  size_t start = 3;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && path[end] != u'\\' && path[end] != u'/') ++end;
    const std::u16string part = path.substr(start, end - start);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();  // never above the drive root
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  Name name;
  // The length test keeps a plain "C:\" from being marked, as its backslash belongs to the root.
  name.asFolder = path.size() > 3 && (path.back() == u'\\' || path.back() == u'/');
  name.spelling = AnsiUpperCase(path.substr(0, 1)) + u":";
  for (const std::u16string& part : parts) name.spelling += u"\\" + part;
  name.key = AnsiUpperCase(name.spelling);
  return name;
}

// With "C:\Data" stored, the new name "C:\DATA\x.txt" becomes "C:\Data\x.txt". The key's length is
// used to cut the spelling, so both must be equally long. A drive root has no entry, so its part
// comes from the name itself.
std::u16string MemoryFileSystem::Spelled(const Name& name) const {
  if (IsDriveRoot(name.key)) return name.spelling;
  const std::u16string parent = ParentKey(name.key);
  const auto it = entries_.find(parent);
  const std::u16string folder = it != entries_.end() ? it->second.path : name.spelling.substr(0, parent.size());
  return folder + name.spelling.substr(parent.size());
}

// "C:\A\B" gives "C:\A", then "C:", then the empty key, at which FolderAt finds no folder.
std::u16string MemoryFileSystem::ParentKey(const std::u16string& key) {
  if (IsDriveRoot(key)) return {};
  return key.substr(0, key.rfind(u'\\'));
}

bool MemoryFileSystem::FolderAt(const std::u16string& key) const {
  if (IsDriveRoot(key)) return true;
  const auto it = entries_.find(key);
  return it != entries_.end() && it->second.folder;
}

// Callers rule out a drive root first, since nothing above it counts as a folder.
OsResult MemoryFileSystem::Missing(const std::u16string& key) const {
  return FailedWith(FolderAt(ParentKey(key)) ? kErrorFileNotFound : kErrorPathNotFound);
}

bool MemoryFileSystem::FileExists(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name || name->asFolder) return false;
  const Hold hold(busy_);
  const auto it = entries_.find(name->key);
  return it != entries_.end() && !it->second.folder;
}

bool MemoryFileSystem::DirectoryExists(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name) return false;
  const Hold hold(busy_);
  return FolderAt(name->key);
}

// Only the last folder of the path is made; the one above must exist. A file of the same name also
// counts as already existing.
OsResult MemoryFileSystem::MakeFolder(const std::u16string& path, bool protectedDir) {
  const auto name = Normalise(path);
  if (!name) return FailedWith(kErrorPathNotFound);
  const Hold hold(busy_);
  if (IsDriveRoot(name->key) || entries_.count(name->key)) return FailedWith(kErrorAlreadyExists);
  if (!FolderAt(ParentKey(name->key))) return FailedWith(kErrorPathNotFound);
  Entry& entry = entries_[name->key];
  entry.path = Spelled(*name);
  entry.folder = true;
  entry.protectedDir = protectedDir;
  return kOsSuccess;
}

OsResult MemoryFileSystem::CreateDir(const std::u16string& path) { return MakeFolder(path, false); }

OsResult MemoryFileSystem::CreateProtectedDir(const std::u16string& path) { return MakeFolder(path, true); }

OsResult MemoryFileSystem::DeleteFile(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name) return FailedWith(kErrorPathNotFound);
  const Hold hold(busy_);
  if (IsDriveRoot(name->key)) return FailedWith(kErrorAccessDenied);
  const auto it = entries_.find(name->key);
  // Looked up before the trailing separator is judged, so a missing "C:\a\" reports not found and
  // only an existing file reports an invalid name.
  if (it == entries_.end()) return Missing(name->key);
  if (it->second.folder) return FailedWith(kErrorAccessDenied);  // DeleteFileW refuses a folder
  if (name->asFolder) return FailedWith(kErrorInvalidName);
  entries_.erase(it);
  return kOsSuccess;
}

OsResult MemoryFileSystem::MoveFile(const std::u16string& from, const std::u16string& to) {
  const auto source = Normalise(from);
  const auto target = Normalise(to);
  if (!source || !target) return FailedWith(kErrorPathNotFound);
  const Hold hold(busy_);
  if (IsDriveRoot(source->key) || IsDriveRoot(target->key)) return FailedWith(kErrorAccessDenied);
  const auto it = entries_.find(source->key);
  if (it == entries_.end()) return Missing(source->key);
  // The same name in another letter case only renames; anything else needs a free name.
  if (source->key != target->key) {
    if (entries_.count(target->key)) return FailedWith(kErrorAlreadyExists);
    if (!FolderAt(ParentKey(target->key))) return FailedWith(kErrorPathNotFound);
    const bool folder = it->second.folder;
    if (folder && source->key[0] != target->key[0]) return FailedWith(kErrorNotSameDevice);
    // A direct child such as "C:\A" to "C:\A\B" gets past the parent check, because "C:\A" is
    // itself a folder. Moving it there would leave the subtree under a parent that no longer
    // exists.
    if (folder && IsBelow(target->key, source->key)) return FailedWith(kErrorSharingViolation);
  }

  // The entry, and for a folder everything below it, under the new name.
  const std::u16string spelling = Spelled(*target);
  // Everything is taken out before anything is put back, so the walk meets only old keys. This
  // also covers a change of letter case, where old and new keys are the same.
  std::vector<std::pair<std::u16string, Entry>> moved;
  for (auto e = entries_.find(source->key); e != entries_.end();) {
    // A blank sorts before a backslash, so "C:\A B" lies between "C:\A" and "C:\A\X". Such
    // siblings have to be skipped; stopping at the first one would leave part of the folder
    // behind.
    if (e->first != source->key && !IsBelow(e->first, source->key)) {
      if (e->first.compare(0, source->key.size(), source->key) != 0) break;  // past the subtree
      ++e;  // a sibling that only starts with the same text ("A" and "A B")
      continue;
    }
    moved.emplace_back(e->first, std::move(e->second));
    e = entries_.erase(e);
  }
  for (auto& [key, entry] : moved) {
    // Moving "C:\A" to "C:\Docs": the key "C:\A\X.TXT" has 10 characters and the source key 4, so
    // the last 6 of the stored path, "\x.txt", are kept and give "C:\Docs\x.txt". Cutting from the
    // stored path preserves the letter case of names below. For the moved entry itself the rest is
    // 0, leaving just the new spelling.
    const size_t rest = key.size() - source->key.size();
    entry.path = spelling + entry.path.substr(entry.path.size() - rest);
    entries_[target->key + key.substr(source->key.size())] = std::move(entry);
  }
  return kOsSuccess;
}

OsResult MemoryFileSystem::ScheduleDeleteAtReboot(const std::u16string& path) {
  const Hold hold(busy_);
  // Kept exactly as given, neither normalised nor checked against the entries.
  rebootDeletes_.push_back(path);
  return kOsSuccess;
}

OsResult MemoryFileSystem::RemoveDir(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name) return FailedWith(kErrorPathNotFound);
  const Hold hold(busy_);
  if (IsDriveRoot(name->key)) return FailedWith(kErrorAccessDenied);
  const auto it = entries_.find(name->key);
  if (it == entries_.end()) return Missing(name->key);
  if (!it->second.folder) return FailedWith(kErrorDirectory);
  // The first key below the folder sorts right after its name and a backslash.
  const auto below = entries_.lower_bound(name->key + u'\\');
  if (!it->second.link && below != entries_.end() && IsBelow(below->first, name->key)) {
    return FailedWith(kErrorDirNotEmpty);
  }
  entries_.erase(it);
  return kOsSuccess;
}

OsResult MemoryFileSystem::ScheduleFolderRemovalAtReboot(const std::u16string& path) {
  const Hold hold(busy_);
  rebootDeletes_.push_back(path);
  return kOsSuccess;
}

void MemoryFileSystem::SaveToFile(const std::u16string& path, const void* data, size_t size,
                                  std::optional<uint64_t> lastWriteTime) {
  const auto name = Normalise(path);
  const std::string what = "cannot create file: " + ToUtf8(path);
  if (!name) throw OsError(what, FailedWith(kErrorPathNotFound));
  const Hold hold(busy_);
  // The checks come before the map is touched, so a refused save creates or changes nothing.
  // Leaving by an exception still releases the lock through the destructor of hold.
  if (FolderAt(name->key)) throw OsError(what, FailedWith(kErrorAccessDenied));
  if (!FolderAt(ParentKey(name->key))) throw OsError(what, FailedWith(kErrorPathNotFound));
  if (name->asFolder) throw OsError(what, FailedWith(kErrorInvalidName));
  Entry& entry = entries_[name->key];
  // An empty path marks an entry that the line above has just created; an existing one keeps its
  // stored spelling.
  if (entry.path.empty()) entry.path = Spelled(*name);
  entry.bytes.assign(static_cast<const char*>(data), size);
  entry.size = size;
  entry.dropped = false;
  entry.lastWriteTime = lastWriteTime;
}

// Holds the file's key instead of a reference to its entry, so the file may be moved, deleted or
// replaced while the writer is open. Each write looks the key up again. The time is only
// remembered until Close applies it, and after Close both Write and a second Close fail.
class MemoryFileSystem::Writer final : public IFileWriter {
 public:
  Writer(MemoryFileSystem& files, std::u16string key) : files_(files), key_(std::move(key)) {}
  OsResult Write(const void* data, size_t size) override {
    if (closed_) return FailedWith(kErrorInvalidParameter);
    return files_.AppendTo(key_, data, size);
  }
  void SetLastWriteTime(uint64_t fileTime) override { time_ = fileTime; }
  OsResult Close() override {
    if (closed_) return FailedWith(kErrorInvalidParameter);
    closed_ = true;
    files_.SetTimeOf(key_, time_);
    return kOsSuccess;
  }

 private:
  MemoryFileSystem& files_;
  const std::u16string key_;
  std::optional<uint64_t> time_;
  bool closed_ = false;
};

// Takes no lock itself, because SaveToFile does. The exception is turned back into a result, as
// this call reports failures by returning them.
OsValue<std::unique_ptr<IFileWriter>> MemoryFileSystem::CreateFileWriter(const std::u16string& path) {
  try {
    SaveToFile(path, "", 0, std::nullopt);
  } catch (const OsError& e) {
    return e.result();
  }
  // Normalise must give a name here, since SaveToFile has thrown for a path without one.
  return std::unique_ptr<IFileWriter>(std::make_unique<Writer>(*this, Normalise(path)->key));
}

OsResult MemoryFileSystem::AppendTo(const std::u16string& key, const void* data, size_t size) {
  const Hold hold(busy_);
  const auto it = entries_.find(key);
  if (it == entries_.end() || it->second.folder) return kOsSuccess;  // moved or deleted meanwhile
  Entry& entry = it->second;
  // The size counts every byte, kept or not. With a limit of 10, writes of 6 and 4 bytes are kept;
  // one more byte makes 11 and drops the content. Later writes only raise the size, so they stay
  // on the dropping side and never leave a partial tail.
  entry.size += size;
  if (entry.size > keptBytes_) {
    entry.dropped = true;
    // Swapping with a temporary gives the memory back, which clear() need not do.
    std::string().swap(entry.bytes);
  } else {
    entry.bytes.append(static_cast<const char*>(data), size);
  }
  return kOsSuccess;
}

void MemoryFileSystem::SetTimeOf(const std::u16string& key, std::optional<uint64_t> lastWriteTime) {
  const Hold hold(busy_);
  const auto it = entries_.find(key);
  if (it != entries_.end() && !it->second.folder) it->second.lastWriteTime = lastWriteTime;
}

OsValue<std::string> MemoryFileSystem::ReadFile(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name) return FailedWith(kErrorPathNotFound);
  const Hold hold(busy_);
  // Comes before the lookup because a drive root is a folder without an entry and would otherwise
  // be reported as missing.
  if (FolderAt(name->key)) return FailedWith(kErrorAccessDenied);
  const auto it = entries_.find(name->key);
  if (it == entries_.end()) return Missing(name->key);
  if (name->asFolder) return FailedWith(kErrorInvalidName);
  if (it->second.dropped) return FailedWith(kErrorNotSupported);
  return it->second.bytes;
}

bool MemoryFileSystem::IsAbsolutePath(const std::u16string& path) { return IsWindowsAbsolutePath(path); }

bool MemoryFileSystem::IsLink(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name) return false;
  const Hold hold(busy_);
  const auto it = entries_.find(name->key);
  return it != entries_.end() && it->second.link;
}

// Climbs until a folder exists, at the latest the drive root, then creates from the outside in.
// For "C:\A\B\c.txt" on an empty drive it collects "C:\A\B" and "C:\A", and makes "C:\A" first so
// that Spelled finds its entry when "C:\A\B" follows.
void MemoryFileSystem::MakeFoldersAbove(const Name& name) {
  std::u16string key = ParentKey(name.key);
  std::vector<std::u16string> missing;
  for (; !FolderAt(key); key = ParentKey(key)) missing.push_back(key);
  for (auto k = missing.rbegin(); k != missing.rend(); ++k) {
    const Name folder{*k, name.spelling.substr(0, k->size())};
    const std::u16string spelling = Spelled(folder);
    Entry& entry = entries_[*k];  // a file in the way becomes a folder
    entry = Entry{};
    entry.path = spelling;
    entry.folder = true;
  }
}

void MemoryFileSystem::AddFile(const std::u16string& path, std::string bytes) {
  const auto name = Normalise(path);
  if (!name || IsDriveRoot(name->key)) throw std::invalid_argument("not a file path: " + ToUtf8(path));
  const Hold hold(busy_);
  MakeFoldersAbove(*name);
  const std::u16string spelling = Spelled(*name);
  Entry& entry = entries_[name->key];
  // Starts from a blank entry, so no folder, link or protected mark, nor an old time, survives
  // from what was there.
  entry = Entry{};
  entry.path = spelling;
  // Read before the next line moves the bytes away.
  entry.size = bytes.size();
  entry.bytes = std::move(bytes);
  entry.dropped = false;
}

void MemoryFileSystem::AddLink(const std::u16string& path) {
  const auto name = Normalise(path);
  if (!name || IsDriveRoot(name->key)) throw std::invalid_argument("not a link path: " + ToUtf8(path));
  const Hold hold(busy_);
  MakeFoldersAbove(*name);
  const std::u16string spelling = Spelled(*name);
  Entry& entry = entries_[name->key];
  entry = Entry{};
  entry.path = spelling;
  // Marked as a folder too, so the folder checks accept it and entries can be created below it.
  entry.folder = true;
  entry.link = true;
}

std::optional<MemoryFileSystem::Entry> MemoryFileSystem::Find(const std::u16string& path) const {
  const auto name = Normalise(path);
  if (!name) return std::nullopt;
  const Hold hold(busy_);
  const auto it = entries_.find(name->key);
  if (it == entries_.end()) return std::nullopt;
  // Returns a copy, which stays valid when another thread changes the map after the lock is
  // released.
  return it->second;
}

std::vector<MemoryFileSystem::Entry> MemoryFileSystem::Entries() const {
  const Hold hold(busy_);
  std::vector<Entry> out;
  out.reserve(entries_.size());
  for (const auto& [key, entry] : entries_) out.push_back(entry);
  return out;
}

std::vector<std::u16string> MemoryFileSystem::RebootDeletes() const {
  const Hold hold(busy_);
  return rebootDeletes_;
}

}  // namespace setup
