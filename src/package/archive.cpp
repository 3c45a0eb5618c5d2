#include "package/archive.h"

#include <cstring>

namespace setup {

std::string_view RecordName(const FileRecord& record) {
  const void* nul = std::memchr(record.Name, '\0', sizeof record.Name);
  const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - record.Name) : sizeof record.Name;
  return std::string_view(record.Name, length);
}

FileRecord ReadFileRecord(const uint8_t* archive, uint32_t index) {
  FileRecord record;
  std::memcpy(&record, archive + static_cast<uint64_t>(index) * kFileRecordSize, sizeof record);
  return record;
}

ArchiveCheck CheckArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount) {
  if (fileCount == 0) return {ArchiveFault::NoFiles, 0};
  const uint64_t dataArea = static_cast<uint64_t>(fileCount) * kFileRecordSize;  // no overflow in 64 bits
  if (dataArea > size) return {ArchiveFault::TableBeyondEnd, 0};
  const uint64_t dataSize = size - dataArea;
  for (uint32_t i = 0; i < fileCount; ++i) {
    const FileRecord record = ReadFileRecord(archive, i);
    if (!std::memchr(record.Name, '\0', sizeof record.Name)) return {ArchiveFault::NameNotTerminated, i};
    if (RecordName(record).find('\\') == std::string_view::npos) return {ArchiveFault::NameWithoutBackslash, i};
    if (static_cast<uint64_t>(record.DataOffset) + record.DataSize > dataSize) return {ArchiveFault::DataBeyondEnd, i};
  }
  return {};
}

}  // namespace setup
