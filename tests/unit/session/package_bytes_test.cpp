// The memory package: reads inside its size succeed whole, any other read fails and fills nothing.
#include "session/package_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace setup {
namespace {

TEST(MemoryPackageBytes, ReadsOnlyWholeRangesInsideTheSize) {
  const std::string text = "0123456789";
  TMemoryPackageBytes bytes(text.data(), text.size());
  ASSERT_EQ(bytes.Size(), 10u);
  struct Case {
    uint64_t offset;
    size_t length;
    const char* expected;  // null: the read fails
  } const cases[] = {
      {0, 10, "0123456789"},
      {7, 3, "789"},
      {10, 0, ""},  // an empty read at the end
      {9, 2, nullptr},
      {11, 0, nullptr},
      {3, SIZE_MAX, nullptr},  // offset + length would wrap
      {~uint64_t{0}, 1, nullptr},
  };
  for (const Case& c : cases) {
    std::string out(c.expected ? std::string(c.expected).size() : 4, '#');
    const OsResult read = bytes.ReadAt(c.offset, out.data(), c.length);
    if (c.expected) {
      EXPECT_TRUE(read.ok()) << c.offset << "+" << c.length;
      EXPECT_EQ(out, c.expected);
    } else {
      EXPECT_EQ(read, FailedWith(kErrorHandleEof)) << c.offset << "+" << c.length;
      EXPECT_EQ(out, "####") << "a failed read writes nothing";
    }
  }
}

TEST(MemoryPackageBytes, ReadsTheStreamItIsGivenAndReleaseEmptiesIt) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write("abc", 3);
  TMemoryPackageBytes bytes(std::move(stream));
  char out[3] = {};
  ASSERT_TRUE(bytes.ReadAt(0, out, 3).ok());
  EXPECT_EQ(std::string(out, 3), "abc");
  bytes.Release();
  EXPECT_EQ(bytes.Size(), 0u);
  EXPECT_FALSE(bytes.ReadAt(0, out, 1).ok());

  TMemoryPackageBytes none(std::unique_ptr<TMemoryStream>{});
  EXPECT_EQ(none.Size(), 0u) << "no stream is an empty package";
}

}  // namespace
}  // namespace setup
