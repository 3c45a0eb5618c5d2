// The archive that a package decompresses into: its file records and the check of the whole table.
#pragma once

#include <cstdint>
#include <string_view>

#include "package/archive_format.h"

namespace setup {

// The record's Name up to its NUL, bounded by the 260-byte field (a name without a NUL gives all
// 260 bytes; the archive check refuses such a record before anything uses it).
std::string_view RecordName(const FileRecord& record);

// Why an archive is refused before anything is written. Each record must lie inside the archive,
// name a NUL-terminated path with a backslash, and have its data inside the data area.
enum class ArchiveFault {
  None,
  NoFiles,               // FileCount 0
  TableBeyondEnd,        // FileCount x 276 is more than the archive holds
  NameNotTerminated,     // no NUL in the 260-byte Name
  NameWithoutBackslash,  // the name has no first component
  DataBeyondEnd,         // DataOffset + DataSize reaches past the end of the archive
};

struct ArchiveCheck {
  ArchiveFault fault = ArchiveFault::None;
  uint32_t record = 0;  // index of the offending record, where there is one
  bool ok() const { return fault == ArchiveFault::None; }
};

// Checks the whole file table of an archive of `size` bytes before any of it is used.
ArchiveCheck CheckArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount);

// Reads record `index` of the table (the caller has checked that it lies inside the archive).
FileRecord ReadFileRecord(const uint8_t* archive, uint32_t index);

}  // namespace setup
