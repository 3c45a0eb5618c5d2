// Header checks, verification and decoding, on packages made by packtool's own writer.
#include "package/package.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "package/archive_format.h"
#include "package/md5.h"
#include "platform/ready_count.h"
#include "package_writer.h"

namespace setup {
namespace {

using packtool::Bytes;

Bytes SampleArchive() {
  std::vector<packtool::ArchiveFile> files(2);
  files[0].name = "$InstallDir\\a.txt";
  files[0].data.assign(5000, 'a');
  files[0].lastWriteTime = kFileTimeUnixEpoch;
  files[1].name = "$InstallDir\\Data\\b.bin";
  for (int i = 0; i < 20000; ++i) files[1].data.push_back(static_cast<uint8_t>(i * i >> 3));
  const std::string commands = "CreateShortCut\r\n";
  return packtool::BuildArchive(files, Bytes(commands.begin(), commands.end()));
}

Bytes Encode(const Bytes& archive, bool endMark = false) {
  packtool::EncodeOptions options;
  options.dictionarySize = 1 << 16;
  options.endMark = endMark;
  return packtool::EncodeLzmaAlone(archive, options);
}

TMemoryStream StreamOf(const Bytes& bytes) {
  TMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  return s;
}

// Writes a little-endian word into the LZMA stream header of packed data.
void PutLe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Rewrites the header of a finished package through the header codec.
void PatchHeader(Bytes& package, const std::function<void(PackageHeader&)>& change) {
  PackageHeader header = DecodePackageHeader(package.data(), package.size());
  change(header);
  const PackageHeaderBytes bytes = EncodePackageHeader(header);
  std::copy(bytes.begin(), bytes.end(), package.begin());
}

// Verify then unpack, as the extraction worker does, reading the package in pieces of
// `pieceSize` bytes; `archive` ends with the archive on success.
// With `beside`, the decoder also publishes its progress to a ready count, as it does beside the
// worker's file loop: the result must be the same, and the counts must never go back.
PackageResult VerifyAndUnpack(IPackageBytes& package, TMemoryStream& archive, size_t pieceSize = kPackagePieceSize,
                              bool beside = false) {
  const PackageResult verified = VerifyPackage(package, pieceSize);
  if (verified != PKG_OK) return verified;
  PackageHeader header;
  ReadPackageHeader(package, header);
  if (!beside) return UnpackPackage(package, header, archive, pieceSize);
  ReadyCount ready;
  const PackageResult result = UnpackPackage(package, header, archive, pieceSize, &ready);
  EXPECT_LE(ready.Ready(), archive.Size());
  return result;
}

PackageResult VerifyAndUnpack(const Bytes& bytes, size_t pieceSize = kPackagePieceSize, bool beside = false) {
  TMemoryPackageBytes package(bytes.data(), bytes.size());
  TMemoryStream archive;
  return VerifyAndUnpack(package, archive, pieceSize, beside);
}

// Piece sizes that split the 48-byte header, the 13-byte stream header and the range coder's
// first 5 bytes at different places, and the default.
constexpr size_t kPieceSizes[] = {1, 3, 7, 50, 4099, kPackagePieceSize};

TEST(Package, SoundPackageUnpacksToTheArchive) {
  const Bytes archive = SampleArchive();
  for (bool endMark : {false, true}) {
    const Bytes bytes = packtool::AssemblePackage(Encode(archive, endMark), "1.0", 2);
    TMemoryPackageBytes package(bytes.data(), bytes.size());
    PackageHeader header;
    ASSERT_TRUE(ReadPackageHeader(package, header));
    EXPECT_TRUE(HasPackageMagic(header));
    EXPECT_EQ(PackageVersionBytes(header), "1.0");
    EXPECT_EQ(header.FileCount, 2u);
    EXPECT_EQ(header.UnpackedSize, archive.size());
    for (size_t piece : kPieceSizes) for (bool beside : {false, true}) {
      TMemoryStream unpacked;
      ASSERT_EQ(VerifyAndUnpack(package, unpacked, piece, beside), PKG_OK)
          << "end mark " << endMark << ", piece " << piece << ", beside " << beside;
      ASSERT_EQ(unpacked.Size(), archive.size());
      EXPECT_EQ(unpacked.Position(), 0u);
      EXPECT_EQ(std::memcmp(unpacked.Memory(), archive.data(), archive.size()), 0) << "piece " << piece;
    }
    EXPECT_EQ(package.Size(), bytes.size()) << "reading leaves the package as it was";
  }
}

TEST(Package, HeaderAndDigestFaultsLeaveThePackageUntouched) {
  const Bytes good = packtool::AssemblePackage(Encode(SampleArchive()), "1.0", 2);
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    PackageResult expected;
  } const cases[] = {
      {"empty resource", [](Bytes& b) { b.clear(); }, PKG_BAD_HEADER},
      {"shorter than the header", [](Bytes& b) { b.resize(47); }, PKG_BAD_HEADER},
      {"header only", [](Bytes& b) { b.resize(48); }, PKG_BAD_HEADER},
      {"one byte short", [](Bytes& b) { b.pop_back(); }, PKG_BAD_HEADER},
      {"one byte long", [](Bytes& b) { b.push_back(0); }, PKG_BAD_HEADER},
      {"mark in reversed byte order", [](Bytes& b) { std::memcpy(b.data(), "WRQK", 4); }, PKG_BAD_HEADER},
      {"PackedSize all 0xFF", [](Bytes& b) { PatchHeader(b, [](PackageHeader& h) { h.PackedSize = 0xFFFFFFFF; }); },
       PKG_BAD_HEADER},
      {"flipped bit in the properties byte", [](Bytes& b) { b[48] ^= 0x01; }, PKG_BAD_DIGEST},
      {"flipped bit in the dictionary size", [](Bytes& b) { b[50] ^= 0x80; }, PKG_BAD_DIGEST},
      {"flipped bit in the size field", [](Bytes& b) { b[60] ^= 0x10; }, PKG_BAD_DIGEST},
      {"flipped bit in the first compressed byte", [](Bytes& b) { b[61] ^= 0x04; }, PKG_BAD_DIGEST},
      {"flipped bit in the last byte", [](Bytes& b) { b.back() ^= 0x80; }, PKG_BAD_DIGEST},
      {"flipped bit in the digest", [](Bytes& b) { b[19] ^= 0x01; }, PKG_BAD_DIGEST},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.damage(bytes);
    for (size_t piece : {size_t{7}, kPackagePieceSize}) {
      TMemoryPackageBytes package(bytes.data(), bytes.size());
      EXPECT_EQ(VerifyPackage(package, piece), c.expected) << c.what << ", piece " << piece;
      ASSERT_EQ(package.Size(), bytes.size()) << c.what;
      Bytes after(bytes.size());
      ASSERT_TRUE(package.ReadAt(0, after.data(), after.size()).ok()) << c.what;
      EXPECT_EQ(after, bytes) << c.what;
    }
  }
}

// Beside the file loop: a reader that waits for every part of the archive in turn gets each as
// soon as it is published, complete; a reader that cancels stops the decoder, which then fails.
TEST(Package, DecodingBesideAReaderPublishesCompleteBytesAndObeysACancel) {
  Bytes archive;
  for (uint32_t i = 0; i < 3 * kPublishStep; ++i) archive.push_back(static_cast<uint8_t>((i * 2654435761u) >> 24));
  const Bytes bytes = packtool::AssemblePackage(Encode(archive), "1.0", 1);
  TMemoryPackageBytes package(bytes.data(), bytes.size());
  PackageHeader header;
  ReadPackageHeader(package, header);

  TMemoryStream unpacked;
  ReadyCount ready;
  PackageResult result = PKG_OK;
  std::thread decoder([&] {
    result = UnpackPackage(package, header, unpacked, 4099, &ready);
    ready.Finish();
  });
  for (uint64_t want = 1; want <= archive.size(); want += 99991) {
    ASSERT_TRUE(ready.WaitFor(want));
    EXPECT_EQ(unpacked.Memory()[want - 1], archive[want - 1]) << want;
  }
  ready.WaitFinished();
  decoder.join();
  EXPECT_EQ(result, PKG_OK);
  EXPECT_EQ(ready.Ready(), archive.size());
  EXPECT_EQ(std::memcmp(unpacked.Memory(), archive.data(), archive.size()), 0);

  TMemoryStream cancelled;
  ReadyCount stop;
  stop.Cancel();
  EXPECT_EQ(UnpackPackage(package, header, cancelled, 4099, &stop), PKG_DECODE_FAILED);
  EXPECT_LE(stop.Ready(), kPublishStep) << "it stops at its first count";
}

TEST(Package, DecoderAndSizeFaultsWithAValidDigest) {
  const Bytes archive = SampleArchive();
  const Bytes packed = Encode(archive);
  const Bytes marked = Encode(archive, /*endMark=*/true);
  struct Case {
    const char* what;
    Bytes packed;
    std::function<void(Bytes&)> damage;     // on the packed data, before the digest is taken
    std::function<void(Bytes&)> header;     // on the finished package, after
    PackageResult expected;
  };
  const auto none = [](Bytes&) {};
  const auto UnpackedSizeOf = [](uint64_t size) {
    return [size](Bytes& b) {
      PatchHeader(b, [size](PackageHeader& h) { h.UnpackedSize = static_cast<uint32_t>(size); });
    };
  };
  const Case cases[] = {
      {"UnpackedSize differs from the stream's size", packed, none, UnpackedSizeOf(archive.size() + 1),
       PKG_BAD_SIZE},
      {"properties byte 225", packed, [](Bytes& p) { p[0] = 225; }, none, PKG_DECODE_FAILED},
      {"properties byte 255", packed, [](Bytes& p) { p[0] = 255; }, none, PKG_DECODE_FAILED},
      {"size field all 0xFF", packed, [](Bytes& p) { std::memset(p.data() + 5, 0xFF, 8); }, none, PKG_DECODE_FAILED},
      {"size field above 32 bits", packed, [](Bytes& p) { p[12] = 1; }, none, PKG_DECODE_FAILED},
      {"stream ends early", packed, [](Bytes& p) { p.resize(p.size() - 40); }, none, PKG_DECODE_FAILED},
      {"stream cut to the first compressed bytes", packed, [](Bytes& p) { p.resize(16); }, none, PKG_DECODE_FAILED},
      {"packed data shorter than the stream header", packed, [](Bytes& p) { p.resize(12); }, none, PKG_DECODE_FAILED},
      {"no packed data", packed, [](Bytes& p) { p.clear(); }, none, PKG_DECODE_FAILED},
      {"corrupt compressed bytes", packed, [](Bytes& p) { std::memset(p.data() + 20, 0xA5, 64); }, none,
       PKG_DECODE_FAILED},
      {"declared size beyond the stream's end mark", marked, [&](Bytes& p) { PutLe32(p, 5, archive.size() + 100); },
       UnpackedSizeOf(archive.size() + 100), PKG_BAD_SIZE},
      {"declared size short of the data", packed, [&](Bytes& p) { PutLe32(p, 5, archive.size() - 100); },
       UnpackedSizeOf(archive.size() - 100), PKG_OK},
  };
  for (const Case& c : cases) {
    Bytes p = c.packed;
    c.damage(p);
    Bytes bytes = packtool::AssemblePackage(p, "1.0", 2);
    c.header(bytes);
    for (bool beside : {false, true})
      for (size_t piece : kPieceSizes)
        EXPECT_EQ(VerifyAndUnpack(bytes, piece, beside), c.expected) << c.what << ", piece " << piece << ", beside " << beside;
  }
}

// A package whose reads fail from the `failAt`-th call on (counted from 1), or whose bytes end at
// `available` although its size says more (a file cut short once opened); the code is the one a
// damaged disk gives (ERROR_CRC).
class FailingBytes final : public IPackageBytes {
 public:
  FailingBytes(const Bytes& bytes, uint64_t failAt, uint64_t available)
      : inner_(bytes.data(), bytes.size()), failAt_(failAt), available_(available) {}
  uint64_t Size() const override { return inner_.Size(); }
  OsResult ReadAt(uint64_t offset, void* buffer, size_t length) override {
    ++calls;
    if (calls >= failAt_ || offset + length > available_) return FailedWith(23);
    return inner_.ReadAt(offset, buffer, length);
  }
  void Release() override { inner_.Release(); }
  uint64_t calls = 0;

 private:
  TMemoryPackageBytes inner_;
  uint64_t failAt_;
  uint64_t available_;
};

// A read of the package that fails, in verification or in decoding, is a decode failure: the
// bytes could not be had, which does not prove them damaged.
TEST(Package, FailedReadIsADecodeFailure) {
  const Bytes bytes = packtool::AssemblePackage(Encode(SampleArchive()), "1.0", 2);
  const PackageHeader header = DecodePackageHeader(bytes.data(), bytes.size());
  constexpr size_t kPiece = 64;
  constexpr uint64_t kNever = ~uint64_t{0};

  // The calls a sound run makes: verification's, then decoding's.
  FailingBytes counter(bytes, kNever, kNever);
  ASSERT_EQ(VerifyPackage(counter, kPiece), PKG_OK);
  const uint64_t verifyCalls = counter.calls;
  TMemoryStream archive;
  ASSERT_EQ(UnpackPackage(counter, header, archive, kPiece), PKG_OK);
  const uint64_t allCalls = counter.calls;
  ASSERT_GT(allCalls, verifyCalls + 3);

  struct Case {
    const char* what;
    uint64_t failAt;
    uint64_t available;
    PackageResult verified;  // PKG_OK: the failure comes while decoding
  } const cases[] = {
      {"the header", 1, kNever, PKG_DECODE_FAILED},
      {"the first piece of the digest", 2, kNever, PKG_DECODE_FAILED},
      {"the last piece of the digest", verifyCalls, kNever, PKG_DECODE_FAILED},
      {"the file ends one byte early", kNever, bytes.size() - 1, PKG_DECODE_FAILED},
      {"the stream header", verifyCalls + 1, kNever, PKG_OK},
      {"the first compressed piece", verifyCalls + 2, kNever, PKG_OK},
      {"the last compressed piece", allCalls, kNever, PKG_OK},
  };
  for (const Case& c : cases) {
    FailingBytes package(bytes, c.failAt, c.available);
    ASSERT_EQ(VerifyPackage(package, kPiece), c.verified) << c.what;
    if (c.verified != PKG_OK) continue;
    TMemoryStream out;
    EXPECT_EQ(UnpackPackage(package, header, out, kPiece), PKG_DECODE_FAILED) << c.what;
  }
}

TEST(Package, UnallocatableArchiveIsADecodeFailure) {
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer reserves terabytes of address space for its shadow memory, and its allocator
  // ends the process on a failed allocation instead of throwing std::bad_alloc.
  GTEST_SKIP() << "needs the C++ library's own allocator (runs in the native preset)";
#endif
  // A child process with a 512 MiB address-space limit asks for a 4 GiB - 1 archive.
  Bytes packed = Encode(SampleArchive());
  PutLe32(packed, 5, 0xFFFFFFFF);
  const Bytes bytes = packtool::AssemblePackage(packed, "1.0", 2);
  const auto unpackUnderLimit = [&bytes]() {
    rlimit limit;
    limit.rlim_cur = limit.rlim_max = 512u << 20;
    setrlimit(RLIMIT_AS, &limit);
    std::exit(static_cast<int>(VerifyAndUnpack(bytes)));
  };
  EXPECT_EXIT(unpackUnderLimit(), ::testing::ExitedWithCode(static_cast<int>(PKG_DECODE_FAILED)), "");
}

TEST(Package, HeaderCodecPutsEachFieldAtItsOffset) {
  PackageHeader header = {};
  std::memcpy(header.Magic, "KQRW", 4);
  for (int i = 0; i < 16; ++i) header.Digest[i] = static_cast<uint8_t>(0xD0 + i);
  std::memset(header.Version, 'v', sizeof header.Version);  // the whole field, no NUL
  header.FileCount = 0x04030201u;
  header.UnpackedSize = 0x14131211u;
  header.PackedSize = 0x24232221u;
  const PackageHeaderBytes bytes = EncodePackageHeader(header);

  Bytes expected = {'K', 'Q', 'R', 'W'};
  for (int i = 0; i < 16; ++i) expected.push_back(static_cast<uint8_t>(0xD0 + i));
  expected.insert(expected.end(), 16, 'v');
  for (uint8_t b : {0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24}) expected.push_back(b);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), expected);

  const PackageHeader back = DecodePackageHeader(bytes.data(), bytes.size());
  EXPECT_EQ(std::memcmp(back.Digest, header.Digest, 16), 0);
  EXPECT_EQ(PackageVersionBytes(back), std::string(16, 'v'));
  EXPECT_EQ(back.FileCount, header.FileCount);
  EXPECT_EQ(back.UnpackedSize, header.UnpackedSize);
  EXPECT_EQ(back.PackedSize, header.PackedSize);

  // Cut inside PackedSize: the missing bytes read as zero.
  EXPECT_EQ(DecodePackageHeader(bytes.data(), 46).PackedSize, 0x2221u);
  EXPECT_EQ(DecodePackageHeader(bytes.data(), 46).UnpackedSize, header.UnpackedSize);
}

TEST(Package, ShortStreamGivesAZeroFilledHeader) {
  TMemoryStream stream = StreamOf(Bytes{'K', 'Q', 'R'});
  PackageHeader header;
  std::memset(&header, 0xAB, sizeof(header));
  EXPECT_FALSE(ReadPackageHeader(stream, header));
  EXPECT_FALSE(HasPackageMagic(header));
  EXPECT_EQ(header.Magic[3], 0);
  EXPECT_EQ(header.PackedSize, 0u);

  TMemoryPackageBytes package(Bytes{'K', 'Q', 'R'}.data(), 3);
  std::memset(&header, 0xAB, sizeof(header));
  EXPECT_FALSE(ReadPackageHeader(package, header));
  EXPECT_FALSE(HasPackageMagic(header));
  EXPECT_EQ(header.Magic[0], 0) << "an unreadable header is all zeros";
  EXPECT_EQ(header.PackedSize, 0u);
}

TEST(Package, VersionFieldWithoutNulIsReadWithinTheField) {
  PackageHeader header = {};
  std::memset(header.Version, '9', sizeof(header.Version));
  EXPECT_EQ(PackageVersionBytes(header), std::string(16, '9'));
}

TEST(Package, ResultNames) {
  EXPECT_STREQ(PackageResultName(PKG_BAD_DIGEST), "PKG_BAD_DIGEST");
  EXPECT_STREQ(PackageResultName(PKG_BAD_SIZE), "PKG_BAD_SIZE");
  EXPECT_STREQ(PackageResultName(static_cast<PackageResult>(99)), "PKG_UNKNOWN");
}

}  // namespace
}  // namespace setup
