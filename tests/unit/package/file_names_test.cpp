// The names rule as the one archive check applies it: every name is put in a real archive and
// judged by CheckArchive, so the setup and packtool's verify, list and extract see the same.
#include "package/file_names.h"

#include <gtest/gtest.h>

#include "package/archive.h"
#include "platform/codepage.h"
#include "test_package.h"

namespace setup {
namespace {

TEST(FileNames, TheArchiveCheckRefusesNamesWindowsWillNotTake) {
  const struct {
    const char* name;  // below "$InstallDir\", ANSI (GBK)
    NameFault fault;
  } cases[] = {
      {"aux.txt", NameFault::DeviceName},
      {"NUL", NameFault::DeviceName},
      {"con.log", NameFault::DeviceName},
      {"lpt9", NameFault::DeviceName},
      {"Com1.tar.gz", NameFault::DeviceName},
      {"CONIN$", NameFault::DeviceName},
      {"conout$.txt", NameFault::DeviceName},
      {"CON\\x", NameFault::DeviceName},     // a folder is a component too
      {"sub\\prn .txt", NameFault::DeviceName},  // blanks before the extension are dropped
      {"trail.", NameFault::EndsInDotOrBlank},
      {"trail ", NameFault::EndsInDotOrBlank},
      {"sub.\\f.txt", NameFault::EndsInDotOrBlank},
      {"a*b", NameFault::ForbiddenCharacter},
      {"a?b", NameFault::ForbiddenCharacter},
      {"a<b>", NameFault::ForbiddenCharacter},
      {"a\"b", NameFault::ForbiddenCharacter},
      {"a|b", NameFault::ForbiddenCharacter},
      {"tab\there", NameFault::ForbiddenCharacter},
      {"x/lpt2", NameFault::DeviceName},        // Windows also splits at "/"
      {"COM10", NameFault::None},
      {"COM0", NameFault::None},
      {"auxiliary.txt", NameFault::None},
      {"console.log", NameFault::None},
      {"nul_device", NameFault::None},
      {".hidden", NameFault::None},
      {"a\\.\\b.txt", NameFault::None},         // "." is the folder itself
      {"a..b c.txt", NameFault::None},
      {"\xD6\xD0\xCE\xC4\\\xCE\xC4\xBC\xFE.txt", NameFault::None},  // 中文\文件.txt
  };
  for (const auto& c : cases) {
    const std::string archive = testpkg::BuildArchive({{"$InstallDir\\ok.txt", "A"}, {std::string("$InstallDir\\") + c.name, "B"}}, "");
    const ArchiveCheck check = CheckArchive(reinterpret_cast<const uint8_t*>(archive.data()), archive.size(), 2);
    if (c.fault == NameFault::None) {
      EXPECT_TRUE(check.ok()) << c.name;
    } else {
      EXPECT_EQ(check.fault, ArchiveFault::NameRefused) << c.name;
      EXPECT_EQ(check.record, 1u) << c.name;
      EXPECT_EQ(check.name, c.fault) << c.name;
    }
  }
}

// The install folder is judged in UTF-16 by the same rule (run/install_rules.h).
TEST(FileNames, SameRuleOnUtf16Components) {
  const struct {
    const char16_t* name;
    NameFault fault;
  } cases[] = {
      {u"Aux.txt", NameFault::DeviceName},  {u"程序\\CONOUT$", NameFault::DeviceName},
      {u"程序.", NameFault::EndsInDotOrBlank}, {u"a\x1f", NameFault::ForbiddenCharacter},
      {u"程序\\软件", NameFault::None},
  };
  for (const auto& c : cases) EXPECT_EQ(CheckNameComponents(std::u16string_view(c.name)), c.fault) << ToUtf8(c.name);
}

}  // namespace
}  // namespace setup
