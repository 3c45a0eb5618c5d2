/*
 * Checks that a memory stream's reads stop at its end, that a write past the end grows it, and
 * that an impossible size is refused.
 */
#include <gtest/gtest.h>

#include <new>

#include "forms/memory_stream.h"

namespace setup {
namespace {

TEST(MemoryStream, ReadsStopAtTheEndAndWritesGrow) {
  TMemoryStream s;
  s.Write("abcdef", 6);
  EXPECT_EQ(s.Size(), 6u);
  char buf[8] = {};
  s.SetPosition(4);
  EXPECT_EQ(s.Read(buf, 8), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  s.SetPosition(100);
  EXPECT_EQ(s.Read(buf, 1), 0u);
  s.SetPosition(8);
  // Writing at 8 in a stream of 6 fills bytes 6 and 7 with zeros and gives size 9.
  s.Write("x", 1);
  EXPECT_EQ(s.Size(), 9u);
  EXPECT_EQ(s.Memory()[6], 0);
  s.Clear();
  EXPECT_EQ(s.Size(), 0u);
  EXPECT_EQ(s.Position(), 0u);
}

TEST(MemoryStream, ImpossibleSizeThrowsBadAlloc) {
  TMemoryStream s;
  EXPECT_THROW(s.SetSize(UINT64_MAX), std::bad_alloc);
}

}  // namespace
}  // namespace setup
