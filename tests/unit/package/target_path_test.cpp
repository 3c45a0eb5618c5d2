/*
 * Checks how the name stored for a file becomes its absolute target path. Each test passes
 * GetTargetPath an install folder and a shell fake, so the machine's real folders play no part.
 * One fake answers five folder ids; the other fails every lookup.
 */
#include <gtest/gtest.h>

#include "package/target_path.h"
#include "platform/codepage.h"
#include "platform/paths.h"

namespace setup {
namespace {

class MapShell : public IShellFolders {
 public:
  // These paths lack a trailing backslash, so the one after the macro joins them: C:\Windows and
  // \x.dll give C:\Windows\x.dll.
  OsValue<std::string> FolderPath(int csidl) override {
    switch (csidl) {
      case kCsidlProgramFilesCommon: return std::string("C:\\Program Files\\Common Files");
      case kCsidlFonts: return std::string("C:\\Windows\\Fonts");
      case kCsidlProgramFiles: return std::string("C:\\Program Files");
      case kCsidlSystem: return std::string("C:\\Windows\\system32");
      case kCsidlWindows: return std::string("C:\\Windows");
      default: return FailedWith(kErrorInvalidParameter);
    }
  }
};

class NoShell : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int) override { return FailedWith(kErrorInvalidParameter); }
};

TEST(GetTargetPath, ExpandsExactMacrosOnly) {
  struct Case {
    const char* name;
    std::u16string expected;
  };
  // A macro counts only in its exact case and with a backslash behind it; $WINDOWS\x.dll and a
  // bare $InstallDir give an empty path.
  const std::vector<Case> cases = {
      {"$InstallDir\\Data\\a.dat", u"D:\\Soft\\Data\\a.dat"},
      {"$InstallDir\\", u"D:\\Soft\\"},
      {"$Common Files\\Corbelwick\\c.dll", u"C:\\Program Files\\Common Files\\Corbelwick\\c.dll"},
      {"$Fonts\\f.ttf", u"C:\\Windows\\Fonts\\f.ttf"},
      {"$Program Files\\p.exe", u"C:\\Program Files\\p.exe"},
      {"$System32\\s.dll", u"C:\\Windows\\system32\\s.dll"},
      {"$Windows\\x.dll", u"C:\\Windows\\x.dll"},
      {"$installdir\\a.txt", u""},
      {"$WINDOWS\\x.dll", u""},
      {"$Temp\\a.txt", u""},
      {"C:\\Tools\\x.exe", u"C:\\Tools\\x.exe"},
      {"\\\\server\\share\\x.exe", u"\\\\server\\share\\x.exe"},
      {"$InstallDir\\\xB0\xB2\xD7\xB0\\a.txt", u"D:\\Soft\\安装\\a.txt"},
      {"$InstallDir", u""},
      {"a.txt", u""},
      {"", u""},
  };
  // Must precede the loop: under code page 936 the bytes B0 B2 D7 B0 decode to the two characters
  // that row expects.
  SetHostAnsiCodePage(936);
  MapShell shell;
  for (const auto& c : cases)
    EXPECT_EQ(GetTargetPath(c.name, u"D:\\Soft\\", shell), c.expected) << c.name;
}

TEST(GetTargetPath, UnavailableSpecialFolderLeavesRootRelativePath) {
  NoShell shell;
  EXPECT_EQ(GetFilePath(kCsidlWindows, shell), u"");
  EXPECT_EQ(GetTargetPath("$Windows\\x.dll", u"D:\\Soft\\", shell), u"\\x.dll");
}

}  // namespace
}  // namespace setup
