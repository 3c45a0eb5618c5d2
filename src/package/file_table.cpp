/*
 * Measures a package's files from the record table at the front of its archive. ReadFileTable has
 * just that table decoded into a memory stream and passes its bytes to SummariseFileTable, which
 * gathers the sizes and the longest name under the install folder. DiskBytes then adds up those
 * sizes for a given cluster size.
 */
#include "package/file_table.h"

#include <new>

#include "package/archive.h"
#include "platform/codepage.h"
#include "session/folder_macros.h"

namespace setup {

std::optional<FileTable> ReadFileTable(IPackageBytes& package, const PackageHeader& header, size_t pieceSize) {
  const uint64_t tableBytes = static_cast<uint64_t>(header.FileCount) * kFileRecordSize;
  // The product is 64-bit, so a large FileCount cannot wrap past this test.
  if (header.FileCount == 0 || tableBytes > header.UnpackedSize) return std::nullopt;
  try {
    TMemoryStream front;
    if (!UnpackArchiveFront(package, header, tableBytes, front, pieceSize)) return std::nullopt;
    return SummariseFileTable(front.Memory(), header.FileCount);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

FileTable SummariseFileTable(const uint8_t* table, uint32_t fileCount) {
  FileTable summary;
  summary.sizes.reserve(fileCount);
  const FolderMacro* const installDir = FindFolderMacro(u"$InstallDir", MacroUse::FileName);
  for (uint32_t i = 0; i < fileCount; ++i) {
    const FileRecord record = ReadFileRecord(table, i);
    summary.sizes.push_back(record.DataSize);
    const std::u16string name = FromAnsi(RecordName(record));
    const size_t slash = name.find(u'\\');
    if (slash == std::u16string::npos || !installDir || std::u16string_view(name).substr(0, slash) != installDir->name)
      continue;
    // "$InstallDir\bin\a.exe" has 21 units with the slash at 11, so 9 remain: "bin\a.exe".
    const size_t below = name.size() - slash - 1;
    if (below > summary.longestInstallName) summary.longestInstallName = below;
  }
  return summary;
}

uint64_t ClusterRounded(uint64_t size, uint32_t clusterBytes) {
  if (clusterBytes == 0) return size;
  // With 4096-byte clusters, 4097 gives 8192 / 4096 * 4096 = 8192, and 0 gives 4095 / 4096 = 0.
  return (size + clusterBytes - 1) / clusterBytes * clusterBytes;
}

uint64_t DiskBytes(const FileTable& table, uint32_t clusterBytes) {
  // Fewer than 2^24 records (their table lies in a 32-bit archive), each under 2^33 bytes once
  // rounded: the sum stays far below 2^64.
  uint64_t total = 0;
  for (uint32_t size : table.sizes) total += ClusterRounded(size, clusterBytes);
  return total;
}

}  // namespace setup
