// The archive that a package decompresses into: the codec of its file records and the one check
// of the whole archive. The setup's worker and packtool (verify, list, extract) both judge an
// archive by CheckArchive alone, so packtool accepts exactly the archives the setup installs.
#pragma once

#include <cstdint>
#include <string_view>

#include "package/archive_format.h"
#include "package/file_names.h"

namespace setup {

// Writes `record` as its 276 bytes at `out`: Name as it is (all 260 bytes), then DataOffset,
// DataSize and LastWriteTime little-endian.
void EncodeFileRecord(const FileRecord& record, uint8_t* out);

// Reads the 276 bytes at `bytes` into a record (the inverse of EncodeFileRecord).
FileRecord DecodeFileRecord(const uint8_t* bytes);

// Decodes record `index` of the table (the caller has checked that it lies inside the archive).
FileRecord ReadFileRecord(const uint8_t* archive, uint32_t index);

// The record's Name up to its NUL, bounded by the 260-byte field (a name without a NUL gives all
// 260 bytes; the archive check refuses such a record before anything uses it).
std::string_view RecordName(const FileRecord& record);

// Why an archive is refused before anything is written: one fault per rule of the layout.
enum class ArchiveFault {
  None,
  NoFiles,               // FileCount 0
  TableBeyondEnd,        // FileCount x 276 is more than the archive holds
  NameNotTerminated,     // no NUL in the 260-byte Name
  NameWithoutBackslash,  // the name has no first component
  NameLeavesItsFolder,   // a ":" (drive or stream) or a ".." component: it could point anywhere
  NameRefused,           // a component Windows will not take as a name (file_names.h; `name` says why)
  DataBeyondEnd,         // DataOffset + DataSize reaches past the end of the archive
  DataOutOfOrder,        // DataOffset is not where the previous record's data ends (0 for the first)
};

struct ArchiveCheck {
  ArchiveFault fault = ArchiveFault::None;
  uint32_t record = 0;          // index of the offending record, where there is one
  uint64_t expectedOffset = 0;  // DataOutOfOrder: the DataOffset the record should have had
  NameFault name = NameFault::None;  // NameRefused: the rule the name breaks
  bool ok() const { return fault == ArchiveFault::None; }
};

// Checks an archive of `size` bytes whose header announces `fileCount` records, before any of it
// is used. Accepted exactly when: FileCount is at least 1; the table lies inside the archive; each
// Name is NUL-terminated inside its field, holds a backslash, names a place inside its folder
// (NameStaysInside) and has no component Windows would refuse or alter (CheckNameComponents:
// device names, trailing dots and blanks, < > " | ? * and control characters); the contents are stored in table
// order without gaps (the first at DataOffset 0, each next one where the previous ends), all
// inside the data area. The command list is whatever follows the last record's data.
// Per record the rules are tried in the order of the enum; the first record at fault is reported.
ArchiveCheck CheckArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount);

// False for a name that could lead out of the folder its macro names: one holding ":" (a drive,
// or an alternate data stream), or one with a component (between "\" or "/") made of dots and
// blanks only with two dots or more ("..", "...", ".. ": Windows reads them all as the parent).
// Works on the ANSI bytes: ':', '.', '/' and ' ' are never trail bytes of a double-byte character
// in the system code pages; a trail byte 0x5C can only make the rule stricter.
bool NameStaysInside(std::string_view name);

}  // namespace setup
