// The installation package: a 48-byte header (mark, MD5 of the packed data, version, counts and
// sizes) followed by one LZMA-alone stream that decompresses into the archive.
//
// Every length and offset of a package is treated as hostile: a bad package ends with its result
// code, never with a crash, an out-of-bounds read or a hang.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/memory_stream.h"
#include "platform/ready_count.h"
#include "session/package_bytes.h"

namespace setup {

// Result codes of verification, decompression and extraction. The numbers are the system's: they
// travel as the wParam of WM_PACKAGE_RESULT, the one place where they become an integer.
enum class PackageResult : int32_t {
  PKG_OK = 0,
  PKG_BAD_HEADER = 10,     // mark wrong, or length is not 48 + PackedSize
  PKG_BAD_DIGEST = 11,     // MD5 of the packed data differs from Digest
  PKG_DECODE_FAILED = 12,  // the LZMA decoder reported an error
  PKG_BAD_SIZE = 13,       // decompressed size differs from UnpackedSize
  PKG_DONE = 15,           // every file written, the command list loaded
  // Ours, beyond the system's: the run is undone (package/write_journal.h) before either is sent.
  PKG_WRITE_FAILED = 16,   // a file could not be written: the session's WriteFailure says which
  PKG_STOPPED = 17,        // StopThread was set before the last file
};
using enum PackageResult;

// Name of a result code ("PKG_BAD_DIGEST"), for tools and logs; "PKG_UNKNOWN" for any other number.
const char* PackageResultName(PackageResult code);

constexpr uint32_t WM_PACKAGE_RESULT = 1024 + 100;  // WM_USER + 100

constexpr size_t kPackageHeaderSize = 48;
constexpr char kPackageMagic[4] = {'K', 'Q', 'R', 'W'};

// The header, decoded. EncodePackageHeader / DecodePackageHeader give its 48 bytes in the file:
//   0 Magic (4)   4 Digest (16)   20 Version (16)   36 FileCount   40 UnpackedSize   44 PackedSize
// with the three counts unsigned 32-bit little-endian.
struct PackageHeader {
  uint8_t Magic[4];
  uint8_t Digest[16];  // MD5 of the PackedSize bytes after the header
  char Version[16];    // ANSI, NUL-terminated inside the field
  uint32_t FileCount;
  uint32_t UnpackedSize;
  uint32_t PackedSize;
};

using PackageHeaderBytes = std::array<uint8_t, kPackageHeaderSize>;

PackageHeaderBytes EncodePackageHeader(const PackageHeader& header);

// Decodes the first 48 bytes of `bytes`. When `size` is less than 48 the missing bytes count as
// zero, so a short package gives a header whose mark is wrong.
PackageHeader DecodePackageHeader(const uint8_t* bytes, size_t size);

bool HasPackageMagic(const PackageHeader& header);
// The Version field up to its first NUL (at most 16 bytes), as ANSI bytes.
std::string PackageVersionBytes(const PackageHeader& header);

// Size of the pieces in which verification and decoding read the package, in bytes.
constexpr size_t kPackagePieceSize = 1u << 20;

// Reads the first 48 bytes of `package` into `header`. A package shorter than the header, or whose
// first bytes cannot be read, gives a zero-filled header (so its mark is wrong) and returns false.
bool ReadPackageHeader(IPackageBytes& package, PackageHeader& header);

// Checks mark, length and digest of `package`, reading the packed bytes in pieces of `pieceSize`
// bytes; nothing is kept. A read of the package that fails (the file refuses it) is
// PKG_DECODE_FAILED: the bytes could not be had, which, like a lack of memory, is not proof of
// damage, and the user is told the package could not be unpacked.
PackageResult VerifyPackage(IPackageBytes& package, size_t pieceSize = kPackagePieceSize);

// Decodes the packed bytes of `package` (the header's PackedSize bytes after it), read in pieces
// of `pieceSize` bytes, into `archive`, which is sized once from the stream's declared size, then
// checks its size against the header's UnpackedSize. PKG_DECODE_FAILED when the decoder refuses
// the stream, its memory cannot be had or a read of the package fails; PKG_BAD_SIZE when the size
// differs. On PKG_OK `archive` is positioned at 0.
//
// With `ready`, another thread may use the archive while it is decoded: the decoder publishes
// through it how many bytes at the front of `archive` are complete (at least every
// kPublishStep bytes), stops with PKG_DECODE_FAILED when the reader cancels, and never moves or
// resizes the block once it has published, so the archive keeps the stream's declared size and
// its first UnpackedSize bytes are the archive on PKG_OK. The last count it publishes is all it
// decoded. It does not call Finish(): its caller does, after the result is known.
PackageResult UnpackPackage(IPackageBytes& package, const PackageHeader& header, TMemoryStream& archive,
                            size_t pieceSize = kPackagePieceSize, ReadyCount* ready = nullptr);

// Decodes only the first `count` bytes of the archive of `package` into `front` (at position 0),
// reading the packed bytes in pieces of `pieceSize` bytes. The digest is not checked: the caller
// takes the bytes as a hint that the full decoding confirms later. False when the decoder refuses
// the stream, its memory cannot be had, or the stream holds fewer than `count` bytes.
bool UnpackArchiveFront(IPackageBytes& package, const PackageHeader& header, uint64_t count, TMemoryStream& front,
                        size_t pieceSize = kPackagePieceSize);

// How much the decoder writes between two counts it publishes, in bytes.
constexpr size_t kPublishStep = 256u << 10;

// Rewinds `stream` and reads the first 48 bytes into `header`. A stream shorter than the header
// gives a zero-filled header for the missing bytes (so its mark is wrong) and returns false.
bool ReadPackageHeader(TMemoryStream& stream, PackageHeader& header);

// Decodes one LZMA-alone stream (13-byte stream header, then the compressed bytes) into `output`,
// which is sized once from the stream header's size field. True when the decoder reported success.
// The input is read in pieces of `pieceSize` bytes; a failed read is a failed decode.
class TSevenZipClass {
 public:
  // The stream is the `length` bytes of `source` from `offset`.
  // With `ready`: publishes progress, obeys a cancel and keeps the block as UnpackPackage says.
  // With `stopAt`: decoding ends once that many bytes are out (fewer when the stream declares
  // fewer), and the output holds only them.
  bool Decode(IPackageBytes& source, uint64_t offset, uint64_t length, TMemoryStream& output, size_t pieceSize,
              ReadyCount* ready = nullptr, uint64_t stopAt = UINT64_MAX);
};

}  // namespace setup
