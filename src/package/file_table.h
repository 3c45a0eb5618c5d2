// What the install checks need to know of the package's files before any is written: their sizes
// (the disk's count of them depends on its cluster size) and the longest path below the install
// folder (the folder's length limit depends on it). Both come from the archive's record table,
// which is the front of the archive: only that much is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "package/package.h"
#include "session/package_bytes.h"

namespace setup {

struct FileTable {
  std::vector<uint32_t> sizes;    // DataSize of every record, in table order
  // UTF-16 units (system code page) of the longest record name below "$InstallDir\", without
  // that macro and its backslash: what the install folder's path is followed by.
  size_t longestInstallName = 0;
};

// Decodes the record table of `package` (FileCount x 276 bytes at the front of its archive).
// Nothing when it cannot be had: a table larger than the announced archive, a stream that refuses
// or ends early, no memory. The digest is not checked here; the worker checks the package and
// the whole table before it writes (a table read here is only used to refuse early).
std::optional<FileTable> ReadFileTable(IPackageBytes& package, const PackageHeader& header,
                                       size_t pieceSize = kPackagePieceSize);

// The summary of `fileCount` records at `table` (their bytes decoded).
FileTable SummariseFileTable(const uint8_t* table, uint32_t fileCount);

// Bytes a file of `size` bytes takes on a disk of `clusterBytes`-byte clusters: whole clusters
// (an empty file takes none). A cluster size of 0 counts the bytes as they are.
uint64_t ClusterRounded(uint64_t size, uint32_t clusterBytes);

// Bytes the files of `table` take on a disk of `clusterBytes`-byte clusters.
uint64_t DiskBytes(const FileTable& table, uint32_t clusterBytes);

}  // namespace setup
