// Packages for the tests, made by packtool's own writer, so that a test can also damage the
// archive inside a package whose digest still matches.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "package/archive_format.h"

namespace setup::testpkg {

struct TestFile {
  std::string name;  // record name, ANSI ("$InstallDir\\a.txt"), at most 259 bytes
  std::string data;
  uint64_t lastWriteTime = kFileTimeUnixEpoch;
};

// File table, data area (table order, no gaps), then the command list bytes.
std::string BuildArchive(const std::vector<TestFile>& files, const std::string& commands);

// Decodes record `index` of an archive built above, lets `change` edit it, and encodes it back.
void PatchRecord(std::string& archive, uint32_t index, const std::function<void(FileRecord&)>& change);

// Overwrites `size` raw bytes of record `index`, from `fieldOffset` within the record on.
void PatchRecord(std::string& archive, uint32_t index, size_t fieldOffset, const void* bytes, size_t size);

// Header (mark, MD5 of the packed data, version "1.0", `fileCount`, sizes) + LZMA-alone stream
// with a dictionary of `dictionarySize` bytes (the decoder's window).
std::string BuildPackage(const std::string& archive, uint32_t fileCount, uint32_t dictionarySize = 1u << 20);

// The same with the packed stream cut to its first `packedBytes` bytes before the digest is
// taken: a package that verifies and whose stream ends early (as only a faulty builder makes).
std::string BuildCutPackage(const std::string& archive, uint32_t fileCount, size_t packedBytes);

}  // namespace setup::testpkg
