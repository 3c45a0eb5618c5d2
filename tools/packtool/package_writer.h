// Writing packages: the archive (file table, data area, command list), its LZMA-alone encoding,
// and the 48-byte header with the MD5 of the packed data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace packtool {

using Bytes = std::vector<uint8_t>;

// One file of the archive. `name` is the record name in ANSI bytes ("$InstallDir\\a.txt").
struct ArchiveFile {
  std::string name;
  Bytes data;
  uint64_t lastWriteTime = 0;  // FILETIME
};

// Lays out the archive in the order given. Throws ToolError for a name over 259 bytes
// (kExitNameTooLong) and for sizes or offsets beyond 32 bits (kExitTooLarge).
Bytes BuildArchive(const std::vector<ArchiveFile>& files, const Bytes& commands);

constexpr uint32_t kDefaultDictionarySize = 64u << 20;

// Progress of the encoder: bytes of the archive consumed so far, and in all.
using ProgressFn = std::function<void(uint64_t done, uint64_t total)>;

struct EncodeOptions {
  uint32_t dictionarySize = kDefaultDictionarySize;  // lowered to the archive's size when smaller
  ProgressFn progress;
  bool endMark = false;  // packages carry none; other encoders may write one
};

// The bytes of an archive in order, read once from start to end while the encoder runs.
class ArchiveSource {
 public:
  virtual ~ArchiveSource() = default;
  // How many bytes Read gives in all.
  virtual uint64_t Size() const = 0;
  // Copies the next bytes into `buffer`: all `capacity` of them unless fewer are left (0 at the
  // end). Throws ToolError when the bytes cannot be had.
  virtual size_t Read(uint8_t* buffer, size_t capacity) = 0;
};

// LZMA-alone stream: properties byte (lc 3, lp 0, pb 2), dictionary size, 8-byte size (high four
// bytes zero), compressed data (without end mark unless asked). Throws ToolError on encoder failure,
// and passes on the source's. The archive is read as the encoder needs it, on the encoder's match
// finder thread where the machine has two processors (Read is called from one thread at a time,
// not always the caller's). The packed output waits in an unnamed temporary file until the encoder
// is done (in memory when none can be made): memory while encoding is the encoder's tables, window
// and the finder's ring. The same bytes give the same stream whatever the source and the number of
// processors.
Bytes EncodeLzmaAlone(ArchiveSource& archive, const EncodeOptions& options);
// The same for an archive in memory.
Bytes EncodeLzmaAlone(const Bytes& archive, const EncodeOptions& options);

// Header + packed data. `version` is ANSI bytes, at most 15 (kExitBadProduct beyond that).
// UnpackedSize is taken from the stream header's size field; the digest covers `packed`.
Bytes AssemblePackage(const Bytes& packed, const std::string& version, uint32_t fileCount);

}  // namespace packtool
