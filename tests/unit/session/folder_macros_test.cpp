// Which use knows which folder macro (what each stands for is tested through its uses:
// GetTargetPath, ExpandPathMacro, ReplacePathMacros).
#include "session/folder_macros.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"

namespace setup {
namespace {

// Names must match exactly: "$installdir" in lower case and "$Windows " with a trailing blank are
// unknown everywhere. In this table CommandPath knows each name that either of the other uses
// knows; $Fonts is missing from CommandText, and the last three known names belong to CommandPath
// alone.
TEST(FolderMacros, EachUseKnowsItsOwnSubset) {
  const struct {
    std::u16string name;
    bool fileName, commandPath, commandText;
  } cases[] = {
      {u"$InstallDir", true, true, true},       {u"$Common Files", true, true, true},
      {u"$Fonts", true, true, false},           {u"$Program Files", true, true, true},
      {u"$System32", true, true, true},         {u"$Windows", true, true, true},
      {u"$Desktop", false, true, false},        {u"$Programs", false, true, false},
      {u"$Quick Launch", false, true, false},   {u"$installdir", false, false, false},
      {u"$Windows ", false, false, false},      {u"$Temp", false, false, false},
      {u"$", false, false, false},              {u"", false, false, false},
  };
  for (const auto& c : cases) {
    // Names the macro in a failure, since the three checks below look alike for each row.
    SCOPED_TRACE(ToUtf8(c.name));
    // A null result means that this use does not know the name.
    EXPECT_EQ(FindFolderMacro(c.name, MacroUse::FileName) != nullptr, c.fileName);
    EXPECT_EQ(FindFolderMacro(c.name, MacroUse::CommandPath) != nullptr, c.commandPath);
    EXPECT_EQ(FindFolderMacro(c.name, MacroUse::CommandText) != nullptr, c.commandText);
  }
}

}  // namespace
}  // namespace setup
