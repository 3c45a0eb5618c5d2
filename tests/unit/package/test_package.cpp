/*
 * Builds archives and packages in memory for other tests and damages them on request. An archive
 * is made first, its records may then be patched in place, and only then is it compressed and
 * given a header. The digest is thus taken over bytes that already carry the damage.
 */
#include "test_package.h"

#include <cstring>

#include "package/archive.h"
#include "package_writer.h"

namespace setup::testpkg {
namespace {

// The file table starts the archive, so record 2 lies at 2 * kFileRecordSize. The index must be
// below the file count.
uint8_t* RecordAt(std::string& archive, uint32_t index) {
  return reinterpret_cast<uint8_t*>(&archive[static_cast<size_t>(index) * kFileRecordSize]);
}

}  // namespace

std::string BuildArchive(const std::vector<TestFile>& files, const std::string& commands) {
  std::vector<packtool::ArchiveFile> archiveFiles;
  for (const TestFile& f : files)
    archiveFiles.push_back({f.name, packtool::Bytes(f.data.begin(), f.data.end()), f.lastWriteTime});
  const packtool::Bytes commandBytes(commands.begin(), commands.end());
  const packtool::Bytes archive = packtool::BuildArchive(archiveFiles, commandBytes);
  return std::string(archive.begin(), archive.end());
}

void PatchRecord(std::string& archive, uint32_t index, const std::function<void(FileRecord&)>& change) {
  FileRecord record = DecodeFileRecord(RecordAt(archive, index));
  change(record);
  EncodeFileRecord(record, RecordAt(archive, index));
}

// Goes past the record codec, so the bytes must already be in stored order; fieldOffset + size
// must stay within the record.
void PatchRecord(std::string& archive, uint32_t index, size_t fieldOffset, const void* bytes, size_t size) {
  std::memcpy(RecordAt(archive, index) + fieldOffset, bytes, size);
}

std::string BuildPackage(const std::string& archive, uint32_t fileCount, uint32_t dictionarySize) {
  packtool::EncodeOptions options;
  options.dictionarySize = dictionarySize;
  const packtool::Bytes packed = packtool::EncodeLzmaAlone(packtool::Bytes(archive.begin(), archive.end()), options);
  const packtool::Bytes package = packtool::AssemblePackage(packed, "1.0", fileCount);
  return std::string(package.begin(), package.end());
}

std::string BuildCutPackage(const std::string& archive, uint32_t fileCount, size_t packedBytes) {
  packtool::EncodeOptions options;
  options.dictionarySize = 1u << 20;
  packtool::Bytes packed = packtool::EncodeLzmaAlone(packtool::Bytes(archive.begin(), archive.end()), options);
  // Only shortens: with a larger packedBytes, resize would append zeros to the stream.
  if (packedBytes < packed.size()) packed.resize(packedBytes);
  const packtool::Bytes package = packtool::AssemblePackage(packed, "1.0", fileCount);
  return std::string(package.begin(), package.end());
}

}  // namespace setup::testpkg
