// Builds packages for the worker's tests by hand, so that a test can also damage the archive
// inside a package whose digest still matches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "package/archive_format.h"

namespace setup::testpkg {

struct TestFile {
  std::string name;  // record name, ANSI ("$InstallDir\\a.txt")
  std::string data;
  uint64_t lastWriteTime = kFileTimeUnixEpoch;
};

// File table, data area (table order, no gaps), then the command list bytes.
std::string BuildArchive(const std::vector<TestFile>& files, const std::string& commands);

// Overwrites one field of record `index` in an archive built above.
void PatchRecord(std::string& archive, uint32_t index, size_t fieldOffset, const void* bytes, size_t size);

// Header (mark, MD5 of the packed data, version "1.0", FileCount, sizes) + LZMA-alone stream.
std::string BuildPackage(const std::string& archive, uint32_t fileCount);

}  // namespace setup::testpkg
