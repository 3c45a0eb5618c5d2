// Layout of the archive that a package decompresses into:
//   [FileCount x 276-byte FileRecord][file contents, in table order, no gaps][command list text]
// Written by packtool, read by the extraction worker and packtool's list/extract.
#pragma once

#include <cstddef>
#include <cstdint>

namespace setup {

constexpr size_t kFileRecordSize = 276;
constexpr size_t kFileRecordNameSize = 260;  // ANSI, NUL-terminated inside: at most 259 bytes

#pragma pack(push, 1)
struct FileRecord {
  char Name[kFileRecordNameSize];  // target-path template, e.g. "$InstallDir\\Data\\a.dat"
  uint32_t DataOffset;             // from the start of the data area (FileCount x 276)
  uint32_t DataSize;
  uint64_t LastWriteTime;          // FILETIME: 100 ns units since 1601-01-01 UTC
};
#pragma pack(pop)
static_assert(sizeof(FileRecord) == kFileRecordSize, "a file record is 276 bytes on disk");

// FILETIME of the Unix epoch (1970-01-01 UTC), and the tick rate.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

}  // namespace setup
