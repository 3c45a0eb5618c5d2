/*
 * Table-driven checks of how a byte count becomes size text, and of which mouse message numbers
 * from the tray icon bring the window back. Sizes are compared as UTF-8, so a failing case prints
 * readable text.
 */
#include "ui/install_flow.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace setup {
namespace {

std::string Utf8(const std::u16string& s) { return ToUtf8(s); }

TEST(FormatSize, MegabytesAndGigabytes) {
  constexpr uint64_t MB = 1024 * 1024;
  struct Case {
    uint64_t bytes;
    const char16_t* text;
    const char* why;
  };
  // The count is first cut to whole megabytes, and only then compared with 1024 and divided: 2^64
  // - 1 bytes become 17592186044415 MB, which over 1024 rounds to 17179869184.00.
  const Case cases[] = {
      {0, u"0MB", "zero"},
      {MB - 1, u"0MB", "one byte short of a megabyte truncates"},
      {137 * MB + MB / 2, u"137MB", "fractions of a megabyte are dropped"},
      {1024 * MB, u"1024MB", "exactly 1024 MB stays in megabytes"},
      {1025 * MB, u"1.00GB", "one more megabyte switches to gigabytes"},
      {2048 * MB, u"2.00GB", "two gigabytes"},
      {1152 * MB, u"1.13GB", "1.125 rounds half away from zero"},
      {22118 * MB + MB - 1, u"21.60GB", "the lost megabyte fraction does not count"},
      {~uint64_t{0}, u"17179869184.00GB", "largest value does not overflow"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(FormatSize(c.bytes)), Utf8(c.text)) << c.why;
  EXPECT_EQ(Utf8(FormatSize(2048 * MB, u',')), "2,00GB") << "locale decimal separator";
}

TEST(TrayClicks, OnlyClicksRestore) {
  EXPECT_TRUE(IsTrayRestoreClick(514));
  EXPECT_TRUE(IsTrayRestoreClick(515));
  EXPECT_TRUE(IsTrayRestoreClick(517));
  EXPECT_FALSE(IsTrayRestoreClick(512)) << "mouse move";
  EXPECT_FALSE(IsTrayRestoreClick(513)) << "left down";
  EXPECT_FALSE(IsTrayRestoreClick(516)) << "right down";
}

}  // namespace
}  // namespace setup
