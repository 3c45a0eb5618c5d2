#include "package_writer.h"

#include <LzmaEnc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <new>

#include "package/archive.h"
#include "package/little_endian.h"
#include "package/md5.h"
#include "package/package.h"
#include "tool_error.h"
#include "tool_platform.h"

namespace packtool {
namespace {

constexpr uint64_t kMax32 = 0xFFFFFFFFull;

void* SzAlloc(void*, size_t size) { return size == 0 ? nullptr : std::malloc(size); }
void SzFree(void*, void* address) { std::free(address); }
ISzAlloc g_alloc = {SzAlloc, SzFree};

// Hands the encoder the source's bytes. The encoder is C: a ToolError is kept here and thrown
// again once the encoder has returned.
struct InStream {
  ISeqInStream vt;
  ArchiveSource* source;
  std::exception_ptr error;
};

SRes InRead(void* p, void* buf, size_t* size) {
  InStream* s = static_cast<InStream*>(p);
  try {
    *size = s->source->Read(static_cast<uint8_t*>(buf), *size);
  } catch (...) {
    s->error = std::current_exception();
    *size = 0;
    return SZ_ERROR_READ;
  }
  return SZ_OK;
}

class MemorySource final : public ArchiveSource {
 public:
  explicit MemorySource(const Bytes& data) : data_(data) {}
  uint64_t Size() const override { return data_.size(); }
  size_t Read(uint8_t* buffer, size_t capacity) override {
    const size_t n = std::min(capacity, data_.size() - pos_);
    if (n != 0) std::memcpy(buffer, data_.data() + pos_, n);
    pos_ += n;
    return n;
  }

 private:
  const Bytes& data_;
  size_t pos_ = 0;
};

// Where the encoder's output waits until the encoder is done: an unnamed temporary file while it
// runs (the encoder's tables are the largest thing in memory then, and the packed bytes need not
// sit beside them), or memory when no temporary file can be made.
struct OutStream {
  ISeqOutStream vt;
  Bytes* out;
  std::FILE* spill;
  bool failed;
};

size_t OutWrite(void* p, const void* buf, size_t size) {
  OutStream* s = static_cast<OutStream*>(p);
  try {
    if (s->spill != nullptr) {
      if (std::fwrite(buf, 1, size, s->spill) != size) {
        s->failed = true;
        return 0;
      }
      return size;
    }
    const uint8_t* b = static_cast<const uint8_t*>(buf);
    s->out->insert(s->out->end(), b, b + size);
  } catch (const std::bad_alloc&) {
    s->failed = true;
    return 0;
  }
  return size;
}

struct Progress {
  ICompressProgress vt;
  const ProgressFn* fn;
  uint64_t total;
};

SRes OnProgress(void* p, UInt64 inSize, UInt64) {
  Progress* s = static_cast<Progress*>(p);
  if (*s->fn && inSize != static_cast<UInt64>(-1)) (*s->fn)(inSize, s->total);
  return SZ_OK;
}

// Appends the temporary file's bytes to `out`, whose header is already there.
void ReadBackSpill(std::FILE* spill, Bytes& out) {
  if (std::fflush(spill) != 0 || std::fseek(spill, 0, SEEK_END) != 0)
    throw ToolError(kExitUnwritable, "cannot read back the packed data from its temporary file");
  const long size = std::ftell(spill);
  if (size < 0) throw ToolError(kExitUnwritable, "cannot read back the packed data from its temporary file");
  if (static_cast<uint64_t>(size) > kMax32) throw ToolError(kExitTooLarge, "packed data over 4 GiB");
  const size_t head = out.size();
  out.resize(head + static_cast<size_t>(size));
  std::rewind(spill);
  if (size != 0 && std::fread(out.data() + head, 1, static_cast<size_t>(size), spill) != static_cast<size_t>(size))
    throw ToolError(kExitUnwritable, "cannot read back the packed data from its temporary file");
}

}  // namespace

Bytes BuildArchive(const std::vector<ArchiveFile>& files, const Bytes& commands) {
  uint64_t total = static_cast<uint64_t>(files.size()) * setup::kFileRecordSize;
  for (const ArchiveFile& f : files) {
    if (f.name.size() >= setup::kFileRecordNameSize)
      throw ToolError(kExitNameTooLong, "name over 259 bytes: " + f.name.substr(0, 80) + "...");
    if (static_cast<uint64_t>(f.data.size()) > kMax32) throw ToolError(kExitTooLarge, "file over 4 GiB: " + f.name);
    total += f.data.size();
  }
  total += commands.size();
  if (total > kMax32) throw ToolError(kExitTooLarge, "archive over 4 GiB");

  Bytes archive(static_cast<size_t>(total), 0);
  uint8_t* record = archive.data();
  uint8_t* data = archive.data() + files.size() * setup::kFileRecordSize;
  uint32_t offset = 0;
  for (const ArchiveFile& f : files) {
    setup::FileRecord r = {};
    std::memcpy(r.Name, f.name.data(), f.name.size());
    r.DataOffset = offset;
    r.DataSize = static_cast<uint32_t>(f.data.size());
    r.LastWriteTime = f.lastWriteTime;
    setup::EncodeFileRecord(r, record);
    record += setup::kFileRecordSize;
    if (!f.data.empty()) std::memcpy(data + offset, f.data.data(), f.data.size());
    offset += r.DataSize;
  }
  if (!commands.empty()) std::memcpy(data + offset, commands.data(), commands.size());
  return archive;
}

Bytes EncodeLzmaAlone(const Bytes& archive, const EncodeOptions& options) {
  MemorySource source(archive);
  return EncodeLzmaAlone(source, options);
}

Bytes EncodeLzmaAlone(ArchiveSource& archive, const EncodeOptions& options) {
  const uint64_t archiveSize = archive.Size();
  if (archiveSize > kMax32) throw ToolError(kExitTooLarge, "archive over 4 GiB");
  CLzmaEncProps props;
  LzmaEncProps_Init(&props);
  props.level = 5;
  // 48 fast bytes: on a product of programs and text, within 0.3% of xz -9's size at the encoding
  // time of level 5's 32 (which gives 1.2% more); 64 costs a sixth more time for 0.1%.
  props.fb = 48;
  props.dictSize = options.dictionarySize;
  // The encoder never looks further back than the data it has: a small archive gets a small
  // dictionary (and a small match finder), as the stream header then records.
  props.reduceSize = static_cast<UInt32>(archiveSize);
  props.lc = 3;
  props.lp = 0;
  props.pb = 2;
  props.writeEndMark = options.endMark ? 1 : 0;
  // Two threads: the match finder runs ahead of the parser on a second processor, and reads the
  // source there. The stream is the same either way (tool_platform.h).
  props.numThreads = EncoderThreads();

  struct DestroyEncoder {
    void operator()(void* h) const { LzmaEnc_Destroy(h, &g_alloc, &g_alloc); }
  };
  std::unique_ptr<void, DestroyEncoder> owner(LzmaEnc_Create(&g_alloc));
  CLzmaEncHandle encoder = owner.get();
  if (encoder == nullptr) throw ToolError(kExitNoMemory, "no memory for the LZMA encoder");

  if (LzmaEnc_SetProps(encoder, &props) != SZ_OK)
    throw ToolError(kExitUsage, "unsupported dictionary size " + std::to_string(options.dictionarySize));

  Bytes out(LZMA_PROPS_SIZE + 8);
  SizeT propsSize = LZMA_PROPS_SIZE;
  if (LzmaEnc_WriteProperties(encoder, out.data(), &propsSize) != SZ_OK || propsSize != LZMA_PROPS_SIZE)
    throw ToolError(kExitInternal, "LZMA encoder gave no properties");
  setup::StoreLe64(out.data() + LZMA_PROPS_SIZE, archiveSize);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> spill(std::tmpfile(), &std::fclose);
  if (!spill) out.reserve(static_cast<size_t>(LZMA_PROPS_SIZE + 8 + archiveSize / 3 + 4096));

  InStream in{{InRead}, &archive, nullptr};
  OutStream sink{{OutWrite}, &out, spill.get(), false};
  Progress progress{{OnProgress}, &options.progress, archiveSize};
  const SRes res = LzmaEnc_Encode(encoder, &sink.vt, &in.vt, &progress.vt, &g_alloc, &g_alloc);
  if (in.error) std::rethrow_exception(in.error);
  if (sink.failed && spill) throw ToolError(kExitUnwritable, "cannot write the packed data to a temporary file");
  if (res == SZ_ERROR_MEM || sink.failed) throw ToolError(kExitNoMemory, "no memory for LZMA encoding");
  if (res != SZ_OK) throw ToolError(kExitInternal, "LZMA encoder failed with code " + std::to_string(res));
  // The tables go before the packed bytes come back into memory: the peak stays the encoder's.
  owner.reset();
  if (spill) ReadBackSpill(spill.get(), out);
  if (static_cast<uint64_t>(out.size()) > kMax32)
    throw ToolError(kExitTooLarge, "packed data over 4 GiB");
  return out;
}

Bytes AssemblePackage(const Bytes& packed, const std::string& version, uint32_t fileCount) {
  if (version.size() > 15) throw ToolError(kExitBadProduct, "version over 15 bytes: " + version);
  if (static_cast<uint64_t>(packed.size()) > kMax32) throw ToolError(kExitTooLarge, "packed data over 4 GiB");
  setup::PackageHeader header = {};
  std::memcpy(header.Magic, setup::kPackageMagic, sizeof(header.Magic));
  const setup::Md5Digest digest = setup::Md5Of(packed.data(), packed.size());
  std::memcpy(header.Digest, digest.data(), digest.size());
  std::memcpy(header.Version, version.data(), version.size());
  header.FileCount = fileCount;
  // The low four bytes of the stream header's 8-byte size field (the high four are zero).
  header.UnpackedSize = packed.size() >= LZMA_PROPS_SIZE + 4 ? setup::LoadLe32(packed.data() + LZMA_PROPS_SIZE) : 0;
  header.PackedSize = static_cast<uint32_t>(packed.size());

  Bytes package(setup::kPackageHeaderSize + packed.size());
  const setup::PackageHeaderBytes head = setup::EncodePackageHeader(header);
  std::memcpy(package.data(), head.data(), head.size());
  if (!packed.empty()) std::memcpy(package.data() + setup::kPackageHeaderSize, packed.data(), packed.size());
  return package;
}

}  // namespace packtool
