/*
 * Keeps reference counts of files in the registry, raising them after an install and lowering them
 * at uninstall. SharedCount and WriteCount are the read and write halves used in both directions,
 * and both take the value name from CountName; a name built another way could miss the existing
 * count. CountSharedFiles leaves its decision on a file in the session's install record.
 */
#include "actions/shared_files.h"

#include "actions/uninstall_record.h"
#include "platform/codepage.h"

namespace setup {
namespace {

constexpr uint32_t kRegBinary = 3;

std::string CountName(const std::u16string& path) { return ToAnsi(CollapsedRecordText(path)); }

OsResult WriteCount(IRegistry& registry, const std::u16string& path, uint32_t count) {
  std::string bytes(4, '\0');
  // Lowest byte first: a count of 258 is stored as the bytes 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) bytes[static_cast<size_t>(i)] = static_cast<char>((count >> (8 * i)) & 0xFF);
  return registry.SetValue(RegRoot::LocalMachine, kSharedDllsKey, CountName(path), kRegDword, bytes);
}

}  // namespace

std::optional<uint32_t> SharedCount(IRegistry& registry, const std::u16string& path) {
  const OsValue<RegValue> value = registry.QueryValue(RegRoot::LocalMachine, kSharedDllsKey, CountName(path));
  if (!value || (value->type != kRegDword && value->type != kRegBinary) || value->data.size() < 4) return std::nullopt;
  uint32_t count = 0;
  // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher
  // bits.
  for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(static_cast<uint8_t>(value->data[static_cast<size_t>(i)])) << (8 * i);
  return count;
}

void CountSharedFiles(InstallSession& session, IFileSystem& files, IRegistry& registry) {
  InstallRecord& record = RecordOf(session);
  if (record.WrittenFiles().empty()) return;
  const EarlierInstall earlier = ReadEarlierInstall(session.InstallPath, files);
  for (const WrittenFile& file : record.WrittenFiles()) {
    if (earlier.record.IsCounted(file.path)) {  // counted once already, by the earlier version
      record.AddCountedFile(file.path);
      continue;
    }
    // The earlier version's own file is no other program's, though it was there before.
    const bool existed = file.existedBefore && !earlier.files.count(FoldedRecordText(file.path));
    const std::optional<uint32_t> count = SharedCount(registry, file.path);
    if (!existed && !count) continue;  // the product's own new file
    // A file that was there without a count starts from one user, so 2 is written; one counted at
    // 3 goes to 4.
    uint32_t users = count.value_or(0);
    if (existed && users == 0) users = 1;
    if (WriteCount(registry, file.path, users + 1).ok()) {
      record.AddCountedFile(file.path);
    } else {
      record.AddKeptFile(file.path);
    }
  }
}

SharedFileRelease ReleaseSharedFile(IRegistry& registry, const std::u16string& path) {
  const std::optional<uint32_t> count = SharedCount(registry, path);
  if (!count) return SharedFileRelease::Keep;
  // Includes 0, where taking one off the unsigned count would wrap round to 4294967295.
  if (*count <= 1) {
    registry.DeleteValue(RegRoot::LocalMachine, kSharedDllsKey, CountName(path));
    return SharedFileRelease::Delete;
  }
  WriteCount(registry, path, *count - 1);
  return SharedFileRelease::Keep;
}

}  // namespace setup
