#include "printable.h"

#include <gtest/gtest.h>

namespace {

TEST(Printable, EscapesControlCharactersAndKeepsEverythingElse) {
  struct Case {
    std::string in, out;
  } const cases[] = {
      {"$InstallDir\\a.txt", "$InstallDir\\a.txt"},  // backslashes stay as they are
      {std::string("a\x1b[2Jb\r\n\t", 9), "a\\x1b[2Jb\\x0d\\x0a\\x09"},
      {std::string("\0\x7f", 2), "\\x00\\x7f"},
      {"\xC2\x9B" "1m \xC2\x85", "\\u009b1m \\u0085"},  // C1 CSI and NEL in UTF-8
      {"\xE5\x85\xB1 \xC2\xA0", "\xE5\x85\xB1 \xC2\xA0"},  // Chinese and a no-break space stay
      {"end\xC2", "end\xC2"},                              // a cut sequence is not read past the end
  };
  for (const Case& c : cases) EXPECT_EQ(packtool::Printable(c.in), c.out) << c.in;
}

}  // namespace
