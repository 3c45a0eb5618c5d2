// Reading a package file as the setup reads its own: in pieces (never the whole file), its digest
// verified, then its archive decoded front to back through the decoder's window
// (package/archive_stream.h), the file table decoded and checked whole first. The memory is the
// window and fixed buffers (plus the table), whatever the product's size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "archive_reader.h"
#include "package/archive_stream.h"
#include "package/archive_format.h"
#include "package/package.h"
#include "session/package_bytes.h"

namespace packtool {

// A package file read at offsets. A read outside the file, or one the file refuses, fails.
class FilePackageBytes final : public setup::IPackageBytes {
 public:
  // Throws ToolError(kExitUnreadable) when the file cannot be opened.
  explicit FilePackageBytes(const std::filesystem::path& path);
  uint64_t Size() const override { return size_; }
  setup::OsResult ReadAt(uint64_t offset, void* buffer, size_t length) override;
  void Release() override;

 private:
  std::ifstream file_;
  uint64_t size_ = 0;
};

struct StreamedPackage {
  setup::PackageHeader header{};
  std::string table;  // the file table's bytes
  ArchiveView view;   // its entries (no data: the bytes come from `stream`) and the commands' size
  std::unique_ptr<FilePackageBytes> bytes;
  setup::ArchiveStream stream;  // at the first file's bytes
};

// Opens, verifies and checks the package at `path`, leaving `out.stream` at the first file's
// bytes. Throws ToolError: kExitUnreadable, kExitBadPackage with the result's name and code
// ("PKG_BAD_DIGEST (11)"), kExitBadArchive as ReadArchive (a table at fault in a stream that also
// fails reports the stream's failure, as the setup does).
void OpenStreamed(const std::filesystem::path& path, StreamedPackage& out);

// Throws ToolError(kExitBadPackage) naming `what` and the result unless it is PKG_OK.
void ThrowUnlessOk(setup::PackageResult result, const std::string& what);

}  // namespace packtool
