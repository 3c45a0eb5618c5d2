// The archive of a product folder as a stream: the file table, made from the scan, then each
// file's bytes read from its source only when the encoder reaches them, then the command list.
// Only the table (until it has been read), the source paths, the command list and one read buffer
// are held, whatever the product's size.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "package_writer.h"
#include "product_scan.h"

namespace packtool {

class ProductArchive final : public ArchiveSource {
 public:
  // `files` in the order they are stored; each record says the size the scan found. Throws
  // ToolError: kExitNameTooLong (a name over 259 bytes), kExitTooLarge (the archive over 4 GiB - 1).
  ProductArchive(std::vector<ProductFile> files, Bytes commands);
  ~ProductArchive() override;

  uint64_t Size() const override { return size_; }
  // Throws ToolError(kExitUnreadable) when a file cannot be opened or read, or holds another
  // number of bytes than its record says (it changed after the scan).
  size_t Read(uint8_t* buffer, size_t capacity) override;

 private:
  size_t ReadFileBytes(uint8_t* buffer, size_t capacity);
  // Once the table has been read: frees it and the record names, so that while the encoder runs
  // (its tables are most of packtool's peak memory) only what is still to be read is held.
  void ReleaseTable();
  // The same for the file list once the last file has been read.
  void ReleaseFiles();
  void CloseFile();

  std::vector<ProductFile> files_;
  Bytes table_;
  Bytes commands_;
  uint64_t size_ = 0;

  // Where the reading is: the table, then files_[file_] (fileLeft_ bytes of it still to come),
  // then the command list. The table and the file list are emptied once read.
  size_t tablePos_ = 0;
  size_t file_ = 0;
  std::FILE* open_ = nullptr;
  uint64_t fileLeft_ = 0;
  size_t commandsPos_ = 0;
};

}  // namespace packtool
