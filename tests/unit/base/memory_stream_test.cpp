/*
 * Checks the byte stream held in memory: reads and writes move one position, sizes change around
 * it, and copies and moves treat the block differently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>

#include "base/memory_stream.h"

namespace setup {
namespace {

TEST(MemoryStream, ReadsStopAtTheEndAndWritesGrow) {
  TMemoryStream s;
  s.Write("abcdef", 6);
  EXPECT_EQ(s.Size(), 6u);
  char buf[8] = {};
  s.SetPosition(4);
  // From position 4 of 6 only two bytes are left, so a request for 8 returns 2.
  EXPECT_EQ(s.Read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  s.SetPosition(100);
  EXPECT_EQ(s.Read(buf, 1), 0u);
  s.SetPosition(8);
  // Writing at 8 when the size is 6 fills bytes 6 and 7 with zero and makes the size 9.
  s.Write("x", 1);
  EXPECT_EQ(s.Size(), 9u);
  EXPECT_EQ(s.Memory()[6], 0);
  s.Clear();
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Position(), 0u);
}

TEST(MemoryStream, SizesCopiesAndMovesKeepTheBytes) {
  TMemoryStream s;
  s.Write("abcdef", 6);
  s.SetSize(2);
  s.SetSize(5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 5), std::string("ab\0\0\0", 5))
      << "bytes given up and taken again read as zero";
  s.SetSizeUnwritten(3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.Memory()), 3), std::string("ab\0", 3)) << "shrinking keeps";
  s.SetPosition(1);
  TMemoryStream copy(s);
  EXPECT_EQ(copy.Size(), 3u);
  EXPECT_EQ(copy.Position(), 1u);
  EXPECT_NE(copy.Memory(), s.Memory());
  EXPECT_EQ(std::memcmp(copy.Memory(), s.Memory(), 3), 0);
  const uint8_t* block = s.Memory();
  // A move hands over the block itself, so the address stays the same and the source is left
  // empty.
  TMemoryStream moved(std::move(s));
  EXPECT_EQ(moved.Memory(), block);
  EXPECT_EQ(s.Size(), 0u);
  copy = moved;
  EXPECT_EQ(std::memcmp(copy.Memory(), block, 3), 0);
}

TEST(MemoryStream, ImpossibleSizeThrowsBadAlloc) {
  TMemoryStream s;
  EXPECT_THROW(s.SetSize(UINT64_MAX), std::bad_alloc);
}

}  // namespace
}  // namespace setup
