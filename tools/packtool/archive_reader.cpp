#include "archive_reader.h"

#include <cstring>

#include "package/archive_format.h"
#include "tool_error.h"

namespace packtool {
namespace {

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

ArchiveView ReadArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount) {
  const uint64_t tableSize = static_cast<uint64_t>(fileCount) * setup::kFileRecordSize;
  if (tableSize > size)
    throw ToolError(kExitBadArchive, "the file table (" + std::to_string(fileCount) + " records) exceeds the archive");
  ArchiveView view;
  view.entries.reserve(fileCount);
  const uint8_t* dataArea = archive + tableSize;
  const uint64_t dataAreaSize = size - tableSize;
  uint64_t expectedOffset = 0;
  for (uint32_t i = 0; i < fileCount; ++i) {
    const uint8_t* r = archive + static_cast<uint64_t>(i) * setup::kFileRecordSize;
    const void* nul = std::memchr(r, 0, setup::kFileRecordNameSize);
    const std::string where = "record " + std::to_string(i + 1);
    if (nul == nullptr) throw ToolError(kExitBadArchive, where + ": name without its ending NUL");
    ArchiveEntry e;
    e.name.assign(reinterpret_cast<const char*>(r), static_cast<const uint8_t*>(nul) - r);
    e.dataOffset = Le32(r + 260);
    e.dataSize = Le32(r + 264);
    e.lastWriteTime = static_cast<uint64_t>(Le32(r + 268)) | (static_cast<uint64_t>(Le32(r + 272)) << 32);
    if (e.dataOffset != expectedOffset)
      throw ToolError(kExitBadArchive, where + " (" + e.name + "): data offset " + std::to_string(e.dataOffset) +
                                           ", expected " + std::to_string(expectedOffset));
    if (static_cast<uint64_t>(e.dataOffset) + e.dataSize > dataAreaSize)
      throw ToolError(kExitBadArchive, where + " (" + e.name + "): data beyond the end of the archive");
    e.data = dataArea + e.dataOffset;
    expectedOffset += e.dataSize;
    view.entries.push_back(std::move(e));
  }
  view.commands = dataArea + expectedOffset;
  view.commandsSize = static_cast<size_t>(dataAreaSize - expectedOffset);
  return view;
}

}  // namespace packtool
