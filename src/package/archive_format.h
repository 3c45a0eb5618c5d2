// Layout of the archive that a package decompresses into:
//   [FileCount x 276-byte file record][file contents, in table order, no gaps][command list text]
// Written by packtool, read by the extraction worker and packtool's verify, list and extract.
// A record's bytes are read and written only by EncodeFileRecord / DecodeFileRecord
// (package/archive.h); the archive as a whole is judged only by CheckArchive.
#pragma once

#include <cstddef>
#include <cstdint>

namespace setup {

constexpr size_t kFileRecordSize = 276;
constexpr size_t kFileRecordNameSize = 260;  // ANSI, NUL-terminated inside: at most 259 bytes

// Where each field lies inside the 276 bytes of a record; integers are little-endian.
constexpr size_t kRecordNameAt = 0;
constexpr size_t kRecordDataOffsetAt = 260;
constexpr size_t kRecordDataSizeAt = 264;
constexpr size_t kRecordLastWriteTimeAt = 268;  // 8 bytes, low 32 bits first

// One record, decoded. Its in-memory layout is the compiler's; only the codec knows the file's.
struct FileRecord {
  char Name[kFileRecordNameSize];  // target-path template, e.g. "$InstallDir\\Data\\a.dat"
  uint32_t DataOffset;             // from the start of the data area (FileCount x 276)
  uint32_t DataSize;
  uint64_t LastWriteTime;          // FILETIME: 100 ns units since 1601-01-01 UTC
};

// FILETIME of the Unix epoch (1970-01-01 UTC), and the tick rate.
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
constexpr uint64_t kFileTimeTicksPerSecond = 10000000ULL;

}  // namespace setup
