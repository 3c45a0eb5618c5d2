// The install record (session/install_record.h) as the install actions keep it: every WRITEREG
// notes what was there before it wrote, and the record is saved beside the manifest, merged with
// the earlier install's record of the same folder.
#pragma once

#include <string>
#include <unordered_set>

#include "platform/filesystem.h"
#include "platform/registry.h"
#include "session/install_record.h"
#include "session/install_session.h"

namespace setup {

// The session's record, created when missing.
InstallRecord& RecordOf(InstallSession& session);

// WriteRegValue (settings/reg_writer.h) with its effect noted in `record`: the levels of the key
// that did not exist before and do after (created keys), and, when the value was written, the
// value with whether it was there before. A key whose existence cannot be told (the registry
// does not answer) counts as existing: it is never taken for the product's.
OsResult WriteRegValueRecorded(InstallRecord& record, const std::u16string& rootName, const std::u16string& subKey,
                               const std::u16string& valueName, const std::u16string& typeName,
                               const std::u16string& data, IRegistry& registry);

// What the earlier install in a folder recorded: its record file, or, for an install made before
// records existed, the keys its manifest listed under [RegPath] with a full root name that are
// not shared by meaning (settings/key_meaning.h), as keys the product created; and the files its
// manifest lists (folded, FoldedRecordText).
struct EarlierInstall {
  InstallRecord record;
  std::unordered_set<std::u16string> files;
};
EarlierInstall ReadEarlierInstall(const std::u16string& installPath, IFileSystem& files);

// Writes the session's record to InstallPath + kInstallRecordName, merged with the earlier
// install's (read before anything is written): files written outside the install folder that
// existed before (and were not the earlier version's own) and are not counted are kept. Call it
// before the manifest replaces the earlier one. Not written through a link; false when it could
// not be written.
bool SaveInstallRecord(const InstallSession& session, IFileSystem& files);

}  // namespace setup
