/*
 * Tracks what an installation changes, so that removal can tell the product's own keys, values and
 * files from those that were there before. Registry writes go through WriteRegValueRecorded, which
 * looks at the registry before and after the write and notes the difference in the session's
 * record. At the end SaveInstallRecord reads what the earlier install in the folder left, decides
 * which overwritten files to keep, merges both records and writes the result. ReadEarlierInstall
 * needs the old manifest still in place, as its file list feeds that decision.
 */
#include "actions/uninstall_record.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "base/string_list.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "settings/key_meaning.h"
#include "settings/reg_writer.h"

namespace setup {
namespace {

constexpr char16_t kManifestFile[] = u"Uninstall.dat";

// The key's levels, shallowest first ("A", "A\B", "A\B\C").
std::vector<std::u16string> Levels(std::u16string_view subKey) {
  const std::u16string collapsed = CollapsedRecordText(subKey);
  std::vector<std::u16string> levels;
  // Each backslash closes one level: in "A\B\C" those at 1 and 3 give "A" and "A\B", and the whole
  // text is added after the loop. An empty key gives no levels.
  for (size_t pos = collapsed.find(u'\\'); pos != std::u16string::npos; pos = collapsed.find(u'\\', pos + 1)) {
    levels.push_back(collapsed.substr(0, pos));
  }
  if (!collapsed.empty()) levels.push_back(collapsed);
  return levels;
}

// Only a clear "not found" says a key is missing; anything else (it opens, no rights, no answer)
// counts as there.
bool KeyMissing(IRegistry& registry, RegRoot root, const std::u16string& subKey) {
  return registry.OpenKey(root, ToAnsi(subKey)).code == kErrorFileNotFound;
}

}  // namespace

// The session owns the record; the reference holds only as long as session.Record is not replaced.
InstallRecord& RecordOf(InstallSession& session) {
  if (!session.Record) session.Record = std::make_unique<InstallRecord>();
  return *session.Record;
}

OsResult WriteRegValueRecorded(InstallRecord& record, const std::u16string& rootName, const std::u16string& subKey,
                               const std::u16string& valueName, const std::u16string& typeName,
                               const std::u16string& data, IRegistry& registry) {
  const RegRoot root = RegRootFromName(rootName);
  // Has to run before the write, which may create the missing levels. With only "A" present of
  // "A", "A\B" and "A\B\C", firstMissing goes from 3 to 1, so levels 1 and 2 are candidates for
  // created keys.
  const std::vector<std::u16string> levels = Levels(subKey);
  // The first missing level, found from the deepest up: every level below it is missing too.
  size_t firstMissing = levels.size();
  while (firstMissing > 0 && KeyMissing(registry, root, levels[firstMissing - 1])) --firstMissing;
  bool valueExisted = true;
  if (!valueName.empty()) {
    // As with keys, only a clear "not found" counts as absent; a value that cannot be read is
    // noted as having existed.
    valueExisted = registry.QueryValue(root, ToAnsi(subKey), ToAnsi(valueName)).error().code != kErrorFileNotFound;
  }

  const OsResult written = WriteRegValue(rootName, subKey, valueName, typeName, data, registry);

  // Opening the deepest level proves that all levels above it exist now. This does not depend on
  // `written`: a write can create the key and still fail on the value.
  if (firstMissing < levels.size() && registry.OpenKey(root, ToAnsi(levels.back())).ok()) {
    for (size_t i = firstMissing; i < levels.size(); ++i) record.AddCreatedKey(RecordKeyText(root, levels[i]));
  }
  if (!valueName.empty() && written.ok()) record.AddValue(RecordKeyText(root, subKey), valueName, valueExisted);
  return written;
}

EarlierInstall ReadEarlierInstall(const std::u16string& installPath, IFileSystem& files) {
  EarlierInstall earlier;
  const std::u16string recordPath = installPath + kInstallRecordName;
  // The presence of the record file decides, not whether it could be read: when it exists, the
  // manifest's [RegPath] lines are ignored even if reading the record fails.
  const bool hasRecord = files.FileExists(recordPath);
  if (hasRecord) {
    if (const OsValue<std::string> bytes = files.ReadFile(recordPath)) earlier.record = InstallRecord::Parse(*bytes);
  }
  const std::u16string manifestPath = installPath + kManifestFile;
  // Without a readable manifest the result still carries the record read above, with an empty file
  // list.
  if (!files.FileExists(manifestPath)) return earlier;
  const OsValue<std::string> bytes = files.ReadFile(manifestPath);
  if (!bytes) return earlier;
  TStringList lines;
  lines.LoadFromBytes(*bytes);
  enum class Section { Other, Files, RegPath } section = Section::Other;
  for (const std::u16string& line : lines.Lines()) {
    if (line.empty()) continue;
    if (line == u"[Files]") {
      section = Section::Files;
    } else if (line == u"[RegPath]") {
      section = Section::RegPath;
    } else if (line.front() == u'[' && line.back() == u']') {
      section = Section::Other;
    } else if (section == Section::Files) {
      earlier.files.insert(FoldedRecordText(line));
    } else if (section == Section::RegPath && !hasRecord) {
      // The setup writes a root it knows by its full upper-case name; any other text was written
      // under HKEY_LOCAL_MACHINE and is left to the uninstaller's older rules.
      const size_t slash = line.find(u'\\');
      if (slash == std::u16string::npos) continue;
      const std::u16string rootName = line.substr(0, slash);
      const std::u16string subKey = line.substr(slash + 1);
      const RegRoot root = RegRootFromName(rootName);
      if (RegRootName(root) != rootName || IsSharedKey(root, subKey)) continue;
      earlier.record.AddCreatedKey(RecordKeyText(root, subKey));
    }
  }
  return earlier;
}

bool SaveInstallRecord(const InstallSession& session, IFileSystem& files) {
  const std::u16string& installPath = session.InstallPath;
  if (installPath.empty()) return false;
  // Works on a copy, so the kept files and the merged entries reach the saved file but not the
  // session's own record.
  InstallRecord record = session.Record ? *session.Record : InstallRecord();
  const EarlierInstall earlier = ReadEarlierInstall(installPath, files);
  for (const WrittenFile& file : record.WrittenFiles()) {
    if (record.IsCounted(file.path) || record.IsKept(file.path)) continue;
    // A file that existed before but is in the earlier manifest came from the previous version, so
    // it is not marked as kept. Both sides of the comparison must be folded by FoldedRecordText.
    if (file.existedBefore && !earlier.files.count(FoldedRecordText(file.path))) record.AddKeptFile(file.path);
  }
  MergeEarlierRecord(record, earlier.record);
  const std::u16string path = installPath + kInstallRecordName;
  if (!FirstLinkBelow(installPath, path, files).empty()) return false;
  const std::string bytes = record.ToBytes();
  // SaveToFile reports failure by throwing; here it becomes a plain false for the caller.
  try {
    files.SaveToFile(path, bytes.data(), bytes.size(), std::nullopt);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace setup
