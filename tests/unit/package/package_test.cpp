// Header checks, verification and decoding, on packages made by packtool's own writer.
#include "package/package.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "package/archive_format.h"
#include "package/md5.h"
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

// Verify then unpack, as the extraction worker does; `stream` ends with the archive on success.
PackageResult VerifyAndUnpack(TMemoryStream& stream) {
  PackageHeader header;
  ReadPackageHeader(stream, header);
  PackedBuffer packed;
  const PackageResult verified = VerifyPackage(stream, packed);
  if (verified != PKG_OK) return verified;
  return UnpackPackage(packed, header.PackedSize, header.UnpackedSize, stream);
}

TEST(Package, SoundPackageUnpacksToTheArchive) {
  const Bytes archive = SampleArchive();
  for (bool endMark : {false, true}) {
    TMemoryStream stream = StreamOf(packtool::AssemblePackage(Encode(archive, endMark), "1.0", 2));
    PackageHeader header;
    ASSERT_TRUE(ReadPackageHeader(stream, header));
    EXPECT_TRUE(HasPackageMagic(header));
    EXPECT_EQ(PackageVersionBytes(header), "1.0");
    EXPECT_EQ(header.FileCount, 2u);
    EXPECT_EQ(header.UnpackedSize, archive.size());
    ASSERT_EQ(VerifyAndUnpack(stream), PKG_OK) << "end mark " << endMark;
    ASSERT_EQ(stream.Size(), archive.size());
    EXPECT_EQ(std::memcmp(stream.Memory(), archive.data(), archive.size()), 0);
  }
}

TEST(Package, HeaderAndDigestFaultsLeaveTheStreamUntouched) {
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
    TMemoryStream stream = StreamOf(bytes);
    PackedBuffer packed;
    EXPECT_EQ(VerifyPackage(stream, packed), c.expected) << c.what;
    EXPECT_EQ(packed, nullptr) << c.what;
    ASSERT_EQ(stream.Size(), bytes.size()) << c.what;
    EXPECT_TRUE(bytes.empty() || std::memcmp(stream.Memory(), bytes.data(), bytes.size()) == 0) << c.what;
  }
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
    TMemoryStream stream = StreamOf(bytes);
    EXPECT_EQ(VerifyAndUnpack(stream), c.expected) << c.what;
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
    TMemoryStream stream = StreamOf(bytes);
    std::exit(static_cast<int>(VerifyAndUnpack(stream)));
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
