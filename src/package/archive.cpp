/*
 * Converts file records between memory and their fixed byte layout, and decides whether a
 * decompressed archive is accepted. CheckArchive walks the table once, decoding each record
 * through ReadFileRecord and passing its name to NameStaysInside and CheckNameComponents before it
 * looks at the offsets. It stops at the first fault. ReadFileRecord does no bounds check of its
 * own, so the table size must be compared with the archive size before it is called.
 */
#include "package/archive.h"

#include <cstring>

#include "package/little_endian.h"

namespace setup {

void EncodeFileRecord(const FileRecord& record, uint8_t* out) {
  std::memcpy(out + kRecordNameAt, record.Name, kFileRecordNameSize);
  StoreLe32(out + kRecordDataOffsetAt, record.DataOffset);
  StoreLe32(out + kRecordDataSizeAt, record.DataSize);
  StoreLe64(out + kRecordLastWriteTimeAt, record.LastWriteTime);
}

FileRecord DecodeFileRecord(const uint8_t* bytes) {
  FileRecord record;
  std::memcpy(record.Name, bytes + kRecordNameAt, kFileRecordNameSize);
  record.DataOffset = LoadLe32(bytes + kRecordDataOffsetAt);
  record.DataSize = LoadLe32(bytes + kRecordDataSizeAt);
  record.LastWriteTime = LoadLe64(bytes + kRecordLastWriteTimeAt);
  return record;
}

FileRecord ReadFileRecord(const uint8_t* archive, uint32_t index) {
  return DecodeFileRecord(archive + static_cast<uint64_t>(index) * kFileRecordSize);
}

std::string_view RecordName(const FileRecord& record) {
  const void* nul = std::memchr(record.Name, '\0', sizeof record.Name);
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - record.Name) : sizeof record.Name;
  return std::string_view(record.Name, length);
}

bool NameStaysInside(std::string_view name) {
  if (name.find(':') != std::string_view::npos) return false;
  size_t start = 0;
  // The `<=` lets an empty name, or the empty component after a final separator, go through once;
  // the loop then ends with start at size + 1.
  while (start <= name.size()) {
    size_t end = name.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view component = name.substr(start, end - start);
    size_t dots = 0;
    bool dotsAndBlanksOnly = true;
    for (char c : component) {
      if (c == '.') {
        ++dots;
      } else if (c != ' ') {
        dotsAndBlanksOnly = false;
        break;
      }
    }
    // "$InstallDir\..\a.dat" fails at its second component, and ". ." fails too; "a.." passes here
    // because of its letter.
    if (dotsAndBlanksOnly && dots >= 2) return false;
    start = end + 1;
  }
  return true;
}

ArchiveCheck CheckArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount) {
  if (fileCount == 0) return {ArchiveFault::NoFiles};
  const uint64_t dataArea = static_cast<uint64_t>(fileCount) * kFileRecordSize;  // no overflow in 64 bits
  if (dataArea > size) return {ArchiveFault::TableBeyondEnd};
  // Cannot wrap below zero, because the table was found to fit.
  const uint64_t dataSize = size - dataArea;
  uint64_t nextOffset = 0;  // where the next record's data must begin
  for (uint32_t i = 0; i < fileCount; ++i) {
    const FileRecord record = ReadFileRecord(archive, i);
    if (!std::memchr(record.Name, '\0', sizeof record.Name)) return {ArchiveFault::NameNotTerminated, i};
    if (RecordName(record).find('\\') == std::string_view::npos) return {ArchiveFault::NameWithoutBackslash, i};
    if (!NameStaysInside(RecordName(record))) return {ArchiveFault::NameLeavesItsFolder, i};
    if (const NameFault name = CheckNameComponents(RecordName(record)); name != NameFault::None)
      return {ArchiveFault::NameRefused, i, 0, name};
    // 64-bit sums: a 32-bit DataOffset + DataSize cannot wrap here.
    if (static_cast<uint64_t>(record.DataOffset) + record.DataSize > dataSize) return {ArchiveFault::DataBeyondEnd, i};
    // Sizes 100, 0 and 50 demand offsets 0, 100 and 100, and the command list then starts at 150.
    if (record.DataOffset != nextOffset) return {ArchiveFault::DataOutOfOrder, i, nextOffset};
    nextOffset += record.DataSize;
  }
  return {};
}

}  // namespace setup
