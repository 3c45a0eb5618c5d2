#include "product_archive.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "file_io.h"
#include "package/archive.h"
#include "tool_error.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace packtool {
namespace {

constexpr uint64_t kMax32 = 0xFFFFFFFFull;

// Hands the heap's free pages back to the system, which glibc would otherwise keep counted in the
// process's memory; other C libraries are left to do as they do.
void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

ToolError Changed(const ProductFile& file) {
  return ToolError(kExitUnreadable, "changed while being packed (its size is no longer " +
                                        std::to_string(file.size) + " bytes): " + PathText(file.source));
}

}  // namespace

ProductArchive::ProductArchive(std::vector<ProductFile> files, Bytes commands)
    : files_(std::move(files)), commands_(std::move(commands)) {
  uint64_t total = static_cast<uint64_t>(files_.size()) * setup::kFileRecordSize + commands_.size();
  for (const ProductFile& f : files_) {
    if (f.name.size() >= setup::kFileRecordNameSize)
      throw ToolError(kExitNameTooLong, "name over 259 bytes: " + f.name.substr(0, 80) + "...");
    total += f.size;
  }
  // The package's sizes and offsets are 32-bit fields: the setup could not address a larger one.
  if (total > kMax32)
    throw ToolError(kExitTooLarge, "the product is too large for one package: " + std::to_string(total) +
                                       " bytes unpacked (files, their records and the command list); "
                                       "a package holds at most 4294967295 bytes (4 GiB - 1)");
  size_ = total;

  table_.resize(files_.size() * setup::kFileRecordSize);
  uint8_t* record = table_.data();
  uint32_t offset = 0;
  for (const ProductFile& f : files_) {
    setup::FileRecord r = {};
    std::memcpy(r.Name, f.name.data(), f.name.size());
    r.DataOffset = offset;
    r.DataSize = static_cast<uint32_t>(f.size);
    r.LastWriteTime = f.lastWriteTime;
    setup::EncodeFileRecord(r, record);
    record += setup::kFileRecordSize;
    offset += r.DataSize;
  }
}

ProductArchive::~ProductArchive() { CloseFile(); }

void ProductArchive::CloseFile() {
  if (open_ != nullptr) std::fclose(open_);
  open_ = nullptr;
}

size_t ProductArchive::Read(uint8_t* buffer, size_t capacity) {
  size_t done = 0;
  if (tablePos_ < table_.size()) {
    const size_t n = std::min(capacity, table_.size() - tablePos_);
    std::memcpy(buffer, table_.data() + tablePos_, n);
    tablePos_ += n;
    done += n;
    if (tablePos_ == table_.size()) ReleaseTable();
  }
  done += ReadFileBytes(buffer + done, capacity - done);
  if (done < capacity && commandsPos_ < commands_.size()) {
    const size_t n = std::min(capacity - done, commands_.size() - commandsPos_);
    std::memcpy(buffer + done, commands_.data() + commandsPos_, n);
    commandsPos_ += n;
    done += n;
  }
  return done;
}

void ProductArchive::ReleaseTable() {
  // The encoder keeps its own copy of these bytes in its window; the names went into the table.
  Bytes().swap(table_);
  tablePos_ = 0;
  for (ProductFile& f : files_) std::string().swap(f.name);
  ReleaseFreeMemory();
}

void ProductArchive::ReleaseFiles() {
  std::vector<ProductFile>().swap(files_);
  file_ = 0;
  ReleaseFreeMemory();
}

size_t ProductArchive::ReadFileBytes(uint8_t* buffer, size_t capacity) {
  size_t done = 0;
  while (done < capacity && file_ < files_.size()) {
    const ProductFile& f = files_[file_];
    if (open_ == nullptr) {
      open_ = OpenFile(f.source, "rb");
      if (open_ == nullptr) throw ToolError(kExitUnreadable, "cannot open " + PathText(f.source));
      fileLeft_ = f.size;
    }
    const size_t want = static_cast<size_t>(std::min<uint64_t>(capacity - done, fileLeft_));
    const size_t got = want == 0 ? 0 : std::fread(buffer + done, 1, want, open_);
    if (std::ferror(open_)) throw ToolError(kExitUnreadable, "cannot read " + PathText(f.source));
    if (got < want) throw Changed(f);  // shorter than scanned
    done += got;
    fileLeft_ -= got;
    if (fileLeft_ == 0) {
      // A file that grew since the scan would not match its record.
      if (std::fgetc(open_) != EOF) throw Changed(f);
      CloseFile();
      if (++file_ == files_.size()) ReleaseFiles();
    }
  }
  return done;
}

}  // namespace packtool
