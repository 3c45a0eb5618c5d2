/*
 * Opens a package for reading in pieces: FilePackageBytes serves reads at offsets, and
 * OpenStreamed verifies through it, then decodes the file table from the front of the archive. The
 * stream moves only forward, so the table has to be read before any file's bytes.
 */
#include "package_stream.h"

#include "file_io.h"
#include "tool_error.h"

namespace packtool {

FilePackageBytes::FilePackageBytes(const std::filesystem::path& path) {
  file_.open(path, std::ios::binary);
  if (!file_) throw ToolError(kExitUnreadable, "cannot open " + PathText(path));
  file_.seekg(0, std::ios::end);
  const std::streamoff end = file_.tellg();
  if (end < 0) throw ToolError(kExitUnreadable, "cannot read " + PathText(path));
  size_ = static_cast<uint64_t>(end);
}

setup::OsResult FilePackageBytes::ReadAt(uint64_t offset, void* buffer, size_t length) {
  // Comparing with size_ - offset avoids the wrap that offset + length could have; the first test
  // keeps the subtraction from going below zero.
  if (offset > size_ || length > size_ - offset) return setup::FailedWith(setup::kErrorHandleEof);
  // An earlier failed read leaves the stream's error bits set, and with failbit set the seek would
  // fail as well.
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
  if (!file_ || static_cast<size_t>(file_.gcount()) != length) return setup::FailedWith(setup::kErrorReadFault);
  return setup::kOsSuccess;
}

void FilePackageBytes::Release() {
  file_.close();
  // With the size at zero, a later read of one byte or more fails as end of file before it touches
  // the closed stream.
  size_ = 0;
}

void ThrowUnlessOk(setup::PackageResult result, const std::string& what) {
  if (result != setup::PKG_OK)
    throw ToolError(kExitBadPackage, what + ": " + setup::PackageResultName(result) + " (" +
                                         std::to_string(static_cast<int32_t>(result)) + ")");
}

void OpenStreamed(const std::filesystem::path& path, StreamedPackage& out) {
  const std::string what = PathText(path);
  out.bytes = std::make_unique<FilePackageBytes>(path);
  setup::ReadPackageHeader(*out.bytes, out.header);
  ThrowUnlessOk(setup::VerifyPackage(*out.bytes), what);
  ThrowUnlessOk(out.stream.Open(*out.bytes, out.header), what);
  const uint64_t tableSize = static_cast<uint64_t>(out.header.FileCount) * setup::kFileRecordSize;
  out.table.clear();
  // A table larger than the whole unpacked archive is not read, so an excessive FileCount does not
  // drive the decoding.
  if (tableSize <= out.header.UnpackedSize) ThrowUnlessOk(out.stream.ReadInto(tableSize, out.table), what);
  try {
    out.view = ReadArchiveTable(reinterpret_cast<const uint8_t*>(out.table.data()), out.header.UnpackedSize,
                                out.header.FileCount);
  } catch (const ToolError&) {
    ThrowUnlessOk(out.stream.Finish(), what);  // the stream's own failure comes first, as in the setup
    throw;
  }
}

}  // namespace packtool
