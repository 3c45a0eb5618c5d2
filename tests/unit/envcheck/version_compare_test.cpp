/*
 * Checks that CompareWithInstalled orders two version texts as plain UTF-16 code units, with no
 * numeric meaning, and names the state of the installed copy relative to the package. Package 2.0
 * against installed 10.0 therefore gives INSTALL_OLDER, because 2 is greater than 1 at the first
 * unit.
 */
#include "envcheck/version_compare.h"

#include <gtest/gtest.h>

namespace setup {
namespace {

TEST(VersionCompare, OrdinalByCodeUnitGivesTheInstallState) {
  const struct {
    std::u16string_view package;
    std::u16string_view installed;
    // The last row guards against signed units: read as signed 16-bit values, 0xFFFF would be -1
    // and sort below 0x0100, turning the expected INSTALL_OLDER into INSTALL_NEWER.
    InstallState expected;
    const char* why;
  } cases[] = {
      {u"1.0", u"1.0", INSTALL_SAME, "equal texts"},
      {u"1.0", u"", INSTALL_OLDER, "nothing installed: the empty text is smallest"},
      {u"", u"", INSTALL_SAME, "both empty"},
      {u"", u"1.0", INSTALL_NEWER, "empty package version"},
      {u"1.0", u"1.0.1", INSTALL_NEWER, "a proper prefix is smaller"},
      {u"1.0.1", u"1.0", INSTALL_OLDER, "longer text with the same start is greater"},
      {u"1.10", u"1.9", INSTALL_NEWER, "no numeric meaning: '1' < '9' at the third unit"},
      {u"2.0", u"10.0", INSTALL_OLDER, "'2' > '1' at the first unit"},
      {u"1.0A", u"1.0a", INSTALL_NEWER, "case-sensitive: 'A' (0x41) < 'a' (0x61)"},
      {u"1.0a", u"1.0A", INSTALL_OLDER, "case-sensitive, the other way"},
      {u"1.0 ", u"1.0", INSTALL_OLDER, "a trailing blank counts"},
      {u"版本2", u"版本10", INSTALL_OLDER, "units beyond ASCII compare by value"},
      {u"\uFFFF", u"\u0100", INSTALL_OLDER, "unsigned comparison of high units"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CompareWithInstalled(c.package, c.installed), c.expected) << c.why;
  }
}

}  // namespace
}  // namespace setup
