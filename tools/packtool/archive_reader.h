// packtool's view of a decompressed archive for verify, list and extract. The archive is judged
// by the setup's own CheckArchive, so packtool refuses exactly what the setup refuses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace packtool {

struct ArchiveEntry {
  std::string name;  // ANSI bytes
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  uint64_t lastWriteTime = 0;
  const uint8_t* data = nullptr;
};

struct ArchiveView {
  std::vector<ArchiveEntry> entries;
  const uint8_t* commands = nullptr;
  size_t commandsSize = 0;
};

// Throws ToolError(kExitBadArchive) naming the rule broken and the first record at fault
// (counted from 1). The view points into `archive`.
ArchiveView ReadArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount);

// The same from the file table alone (the archive's first fileCount x 276 bytes, `size` the whole
// archive's): entries without data, no command bytes (commandsSize is their count).
ArchiveView ReadArchiveTable(const uint8_t* table, uint64_t size, uint32_t fileCount);

}  // namespace packtool
