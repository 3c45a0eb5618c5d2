/*
 * Checks the MD5 code in three ways: against fixed digests, against itself with the input cut up
 * differently, and against the system's md5sum. Each digest comes from Md5Init, then any number of
 * Md5Update calls, then Md5Final, in that order on one context. Md5Hex wraps that sequence for the
 * short inputs, while the last two tests drive the context directly.
 */
#include "package/md5.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace setup {
namespace {

// High nibble first and in lower case, the form md5sum prints, so 0xD4 becomes "d4" and digests
// compare as plain strings.
std::string Hex(const uint8_t digest[16]) {
  static const char kDigits[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) {
    s += kDigits[digest[i] >> 4];
    s += kDigits[digest[i] & 15];
  }
  return s;
}

// Digest of `data` fed in pieces of `piece` bytes (0: one call).
std::string Md5Hex(const std::string& data, size_t piece = 0) {
  Md5Context context;
  Md5Init(context);
  if (piece == 0) {
    Md5Update(context, data.data(), data.size());
  } else {
    // The last piece is cut to what remains: 80 bytes in pieces of 63 go in as 63 and 17. Empty
    // data makes no Md5Update call at all.
    for (size_t i = 0; i < data.size(); i += piece)
      Md5Update(context, data.data() + i, std::min(piece, data.size() - i));
  }
  uint8_t digest[16];
  Md5Final(digest, context);
  return Hex(digest);
}

TEST(Md5, Rfc1321TestSuite) {
  struct Case {
    const char* input;
    const char* digest;
  } const cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) {
    // 63, 64 and 65 fall just below, on and just above the 64-byte block, so input is both held
    // over and passed on whole.
    for (size_t piece : {0, 1, 3, 63, 64, 65}) {
      EXPECT_EQ(Md5Hex(c.input, piece), c.digest) << "input \"" << c.input << "\" in pieces of " << piece;
    }
  }
}

TEST(Md5, PaddingBoundaries) {
  // Lengths around the 56-byte mark and the block size change how the padding splits; every
  // chunking must agree with the one-call digest.
  for (size_t length : {55, 56, 57, 63, 64, 65, 119, 120, 128}) {
    std::string data(length, '\0');
    // The step of 7 gives neighbouring bytes different values, so a piece copied to the wrong
    // offset changes the digest.
    for (size_t i = 0; i < length; ++i) data[i] = static_cast<char>(i * 7 + 1);
    const std::string whole = Md5Hex(data);
    for (size_t piece : {1, 7, 56, 64}) EXPECT_EQ(Md5Hex(data, piece), whole) << "length " << length << " piece " << piece;
  }
}

TEST(Md5, FinalZeroesTheContext) {
  Md5Context context;
  Md5Init(context);
  Md5Update(context, "abcdefgh", 8);
  uint8_t digest[16];
  Md5Final(digest, context);
  const Md5Context zero = {};
  // Compares the whole struct, so a field added to Md5Context must be cleared by Md5Final too.
  EXPECT_EQ(std::memcmp(&context, &zero, sizeof(context)), 0);
}

TEST(Md5, LargeBufferMatchesMd5sum) {
  // 50 MiB + 13 bytes of pseudo-random data, checked against the system's md5sum.
  std::vector<uint8_t> data(50 * 1024 * 1024 + 13);
  // A fixed seed repeats the same data on each run. It must not be zero, since the shifts and XORs
  // below would then yield only zeros.
  uint32_t x = 2463534242u;
  for (uint8_t& b : data) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / ("md5_large_" + std::to_string(::getpid()));
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(data.data(), 1, data.size(), f), data.size());
    // Closing flushes the buffered bytes, which md5sum must find on disk.
    std::fclose(f);
  }
  std::string expected;
  {
    std::FILE* p = ::popen(("md5sum '" + file.string() + "'").c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), p), nullptr);
    ::pclose(p);
    // md5sum prints the 32 hex digits first; the file name after them is dropped.
    expected.assign(line, 32);
  }
  std::filesystem::remove(file);

  Md5Context context;
  Md5Init(context);
  Md5Update(context, data.data() + 0, 5);  // an unaligned start for the bulk of the data
  Md5Update(context, data.data() + 5, data.size() - 5);
  uint8_t digest[16];
  Md5Final(digest, context);
  EXPECT_EQ(Hex(digest), expected);
}

}  // namespace
}  // namespace setup
