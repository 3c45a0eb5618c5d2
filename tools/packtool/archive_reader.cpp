/*
 * Turns an archive's bytes into an ArchiveView once setup::CheckArchive has accepted the layout:
 * file records first, then file data, then the command list. ReadArchiveTable needs the table
 * alone and fills in names, offsets, sizes and times. ReadArchive runs it first, then adds
 * pointers into the caller's buffer, which must therefore outlive the view. A failed check becomes
 * a ToolError whose text FaultMessage builds.
 */
#include "archive_reader.h"

#include "package/archive.h"
#include "tool_error.h"

namespace packtool {
namespace {

// "record 3 ($InstallDir\a.txt): <what>"; a name without its NUL is not shown.
std::string AtRecord(const uint8_t* archive, const setup::ArchiveCheck& check, const std::string& what) {
  // check.record counts from 0 and the message from 1: index 2 is shown as "record 3".
  const setup::FileRecord record = setup::ReadFileRecord(archive, check.record);
  std::string where = "record " + std::to_string(static_cast<uint64_t>(check.record) + 1);
  if (check.fault != setup::ArchiveFault::NameNotTerminated)
    where += " (" + std::string(setup::RecordName(record)) + ")";
  return where + ": " + what;
}

std::string FaultMessage(const uint8_t* archive, uint32_t fileCount, const setup::ArchiveCheck& check) {
  using setup::ArchiveFault;
  switch (check.fault) {
    case ArchiveFault::None: break;
    case ArchiveFault::NoFiles: return "the package holds no file record";
    case ArchiveFault::TableBeyondEnd:
      return "the file table (" + std::to_string(fileCount) + " records) exceeds the archive";
    case ArchiveFault::NameNotTerminated: return AtRecord(archive, check, "name without its ending NUL");
    case ArchiveFault::NameWithoutBackslash: return AtRecord(archive, check, "name without a backslash");
    case ArchiveFault::NameLeavesItsFolder:
      return AtRecord(archive, check, "name with a drive, a stream or a \"..\" component");
    case ArchiveFault::NameRefused:
      return AtRecord(archive, check, std::string("name with ") + setup::NameFaultText(check.name));
    case ArchiveFault::DataBeyondEnd: return AtRecord(archive, check, "data beyond the end of the archive");
    case ArchiveFault::DataOutOfOrder:
      return AtRecord(archive, check,
                      "data offset " + std::to_string(setup::ReadFileRecord(archive, check.record).DataOffset) +
                          ", expected " + std::to_string(check.expectedOffset));
  }
  return "the archive layout is inconsistent";
}

}  // namespace

ArchiveView ReadArchiveTable(const uint8_t* table, uint64_t size, uint32_t fileCount) {
  const setup::ArchiveCheck check = setup::CheckArchive(table, size, fileCount);
  // Must come first: the subtractions below would wrap if the table or the data ran past the end.
  if (!check.ok()) throw ToolError(kExitBadArchive, FaultMessage(table, fileCount, check));

  ArchiveView view;
  view.entries.reserve(fileCount);
  // Widened before multiplying, so the product cannot wrap at 32 bits. With 2 records of 276 bytes
  // and a size of 1000, the data area is 1000 - 552 = 448 bytes.
  const uint64_t dataAreaSize = size - static_cast<uint64_t>(fileCount) * setup::kFileRecordSize;
  uint64_t dataEnd = 0;
  for (uint32_t i = 0; i < fileCount; ++i) {
    const setup::FileRecord record = setup::ReadFileRecord(table, i);
    ArchiveEntry e;
    e.name = std::string(setup::RecordName(record));
    e.dataOffset = record.DataOffset;
    e.dataSize = record.DataSize;
    e.lastWriteTime = record.LastWriteTime;
    // Overwritten on each pass, so the last record's end remains; the sum of two 32-bit fields
    // needs 64 bits.
    dataEnd = static_cast<uint64_t>(record.DataOffset) + record.DataSize;
    view.entries.push_back(std::move(e));
  }
  // As the setup reads it: the command list follows the last record's data.
  view.commandsSize = static_cast<size_t>(dataAreaSize - dataEnd);
  return view;
}

ArchiveView ReadArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount) {
  ArchiveView view = ReadArchiveTable(archive, size, fileCount);
  const uint8_t* dataArea = archive + static_cast<uint64_t>(fileCount) * setup::kFileRecordSize;
  // Data offsets count from the end of the table, not from the start of the archive.
  for (ArchiveEntry& e : view.entries) e.data = dataArea + e.dataOffset;
  // The commands are the tail: with a data area of 448 bytes and 300 command bytes, they start 148
  // bytes into it.
  view.commands = dataArea + (size - static_cast<uint64_t>(fileCount) * setup::kFileRecordSize - view.commandsSize);
  return view;
}

}  // namespace packtool
