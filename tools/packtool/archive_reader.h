// Reading a decompressed archive for list and extract, with every record checked against the
// layout: names NUL-terminated inside their field, contents stored in table order without gaps,
// everything inside the archive.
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

// Throws ToolError(kExitBadArchive) naming the first inconsistency.
ArchiveView ReadArchive(const uint8_t* archive, uint64_t size, uint32_t fileCount);

}  // namespace packtool
