#include "package/archive_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "session/package_bytes.h"
#include "test_package.h"

namespace setup {
namespace {

// Bytes whose matches reach far back: a run of noise repeated, so that once the window has
// wrapped, the decoder copies from the far side of the ring.
std::string RepeatedNoise(size_t unit, int copies) {
  std::string noise;
  uint32_t x = 99;
  for (size_t i = 0; i < unit; ++i) noise.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
  std::string out;
  for (int i = 0; i < copies; ++i) out += noise;
  return out;
}

// Decodes the whole archive through the stream in runs of at most `limit` bytes.
PackageResult DecodeAll(const std::string& package, uint64_t limit, std::string& out, size_t& window) {
  TMemoryPackageBytes bytes(package.data(), package.size());
  PackageHeader header;
  ReadPackageHeader(bytes, header);
  ArchiveStream stream;
  PackageResult r = stream.Open(bytes, header, 4099);
  window = stream.WindowSize();
  while (r == PKG_OK && stream.Left() > 0) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    r = stream.Next(limit, data, size);
    if (r == PKG_OK) {
      EXPECT_GE(size, 1u);
      EXPECT_LE(size, std::min<uint64_t>(limit, kStreamStep));
      out.append(reinterpret_cast<const char*>(data), size);
    }
  }
  return r;
}

TEST(ArchiveStream, ArchiveLargerThanTheWindowDecodesWholeThroughTheRing) {
  // 40 copies of 10,000 bytes of noise: every copy after the first is one long match.
  const std::string archive = testpkg::BuildArchive({{"$InstallDir\\a.bin", RepeatedNoise(10000, 40)},
                                                     {"$InstallDir\\b.bin", RepeatedNoise(70000, 5)}},
                                                    "cmd\r\n");
  struct Case {
    uint32_t dictionary;
    uint64_t limit;
  };
  for (const Case& c : {Case{1u << 16, UINT64_MAX}, Case{1u << 16, 777}, Case{1u << 20, 4096}, Case{1u << 22, 1}}) {
    SCOPED_TRACE(testing::Message() << "dictionary " << c.dictionary << ", runs of " << c.limit);
    std::string out;
    size_t window = 0;
    ASSERT_EQ(DecodeAll(testpkg::BuildPackage(archive, 2, c.dictionary), c.limit == 1 ? 1 : c.limit, out, window),
              PKG_OK);
    EXPECT_TRUE(out == archive) << "decoded " << out.size() << " of " << archive.size() << " bytes";
    EXPECT_EQ(window, std::min<uint64_t>(c.dictionary, archive.size())) << "the window: the dictionary or less";
  }
}

TEST(ArchiveStream, FailuresAreTheWholeArchiveDecodersResults) {
  const std::string archive = testpkg::BuildArchive({{"$InstallDir\\a.bin", RepeatedNoise(300000, 1)}}, "");
  std::string declaresMore = testpkg::BuildPackage(archive, 1);
  // The stream's declared size (after its 5 property bytes) one more than the header's.
  declaresMore[kPackageHeaderSize + 5] = static_cast<char>(declaresMore[kPackageHeaderSize + 5] + 1);
  struct Case {
    const char* what;
    std::string package;
    PackageResult result;
  };
  const Case cases[] = {
      {"the packed bytes end early", testpkg::BuildCutPackage(archive, 1, 150000), PKG_DECODE_FAILED},
      {"the stream declares another size", declaresMore, PKG_BAD_SIZE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out;
    size_t window = 0;
    EXPECT_EQ(DecodeAll(c.package, UINT64_MAX, out, window), c.result);
    EXPECT_LT(out.size(), archive.size());
  }
}

}  // namespace
}  // namespace setup
