/*
 * Checks the two macro expanders, which follow different rules. ExpandPathMacro looks at the start
 * of a path and gives an empty text for an unknown macro; ReplacePathMacros works anywhere in a
 * text, replaces a macro once and leaves what it does not know unchanged. Both take the install
 * folder from InstallPath and the system folders from the folder seam. NamesNoPath recognises
 * results that lack a folder.
 */
#include "actions/path_macros.h"

#include "action_fakes.h"

namespace setup::testing {
namespace {

class PathMacrosTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // The trailing backslash is kept on expansion, hence the doubled separators in the expected
    // texts; the system folders have none and give a single one.
    InstallPath = u"D:\\Soft\\";
  }
};

// The quick launch row joins folder 26, a fixed tail that ends in a backslash, and the rest of the
// input, so its separator is doubled too.
TEST_F(PathMacrosTest, ExpandPathMacro) {
  const struct {
    std::u16string in, out;
    const char* why;
  } cases[] = {
      {u"$InstallDir\\QnMgr.exe", u"D:\\Soft\\\\QnMgr.exe", "install folder keeps its backslash: doubled separator"},
      {u"$InstallDir", u"D:\\Soft\\", "macro alone"},
      {u"$Desktop", u"C:\\Users\\u\\Desktop", "macro alone gives the folder itself"},
      {u"$Programs\\Ostravin\\x.lnk", u"C:\\ProgramData\\Programs\\Ostravin\\x.lnk", "all-users programs"},
      {u"$Common Files\\a", u"C:\\Program Files\\Common Files\\a", "blank inside a macro"},
      {u"$Fonts\\f.ttf", u"C:\\Windows\\Fonts\\f.ttf", "fonts"},
      {u"$Program Files\\a", u"C:\\Program Files\\a", "program files"},
      {u"$System32\\a.dll", u"C:\\Windows\\system32\\a.dll", "system"},
      {u"$Windows\\a", u"C:\\Windows\\a", "windows"},
      {u"$Quick Launch\\a.lnk",
       u"C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\\\a.lnk",
       "quick launch lives under the user's application data"},
      {u"$Other\\x", u"", "unknown macro"},
      {u"$installdir\\a", u"", "macros are case-sensitive"},
      {u"C:\\x", u"C:\\x", "no macro"},
      {u"x$InstallDir\\a", u"x$InstallDir\\a", "a macro counts only at the start"},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandPathMacro(c.in, InstallPath, folders), c.out) << c.why;
}

TEST_F(PathMacrosTest, MissingSpecialFolderLeavesTheRemainder) {
  // Number 16 is the desktop folder. A known macro whose folder is missing vanishes and the rest
  // stays, whereas an unknown macro empties the whole text.
  folders.map.erase(16);
  EXPECT_EQ(ExpandPathMacro(u"$Desktop\\a.lnk", InstallPath, folders), u"\\a.lnk");
}

TEST_F(PathMacrosTest, ReplacePathMacros) {
  const struct {
    std::u16string in, out;
    const char* why;
  } cases[] = {
      {u"", u"", "empty"},
      {u"$InstallDir", u"D:\\Soft\\", "install folder with its trailing backslash"},
      {u"$InstallDir\\Data", u"D:\\Soft\\\\Data", "doubled separator"},
      {u"$Common Files\\Corbelwick\\x", u"C:\\Program Files\\Common Files\\Corbelwick\\x", "one separator"},
      {u"$Windows;$Windows", u"C:\\Windows;$Windows", "first occurrence only"},
      {u"-dir=$InstallDir -sys=$System32", u"-dir=D:\\Soft\\ -sys=C:\\Windows\\system32", "anywhere in the text"},
      {u"$Desktop\\a", u"$Desktop\\a", "only five macros are known here"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplacePathMacros(c.in, InstallPath, folders), c.out) << c.why;
}

// An empty text and a leading backslash are what an unknown macro and a missing folder leave
// behind.
TEST_F(PathMacrosTest, NamesNoPath) {
  EXPECT_TRUE(NamesNoPath(u""));
  EXPECT_TRUE(NamesNoPath(u"\\x.exe"));
  EXPECT_FALSE(NamesNoPath(u"$InstallDir\\x.exe"));
  EXPECT_FALSE(NamesNoPath(u"x.exe"));
}

}  // namespace
}  // namespace setup::testing
