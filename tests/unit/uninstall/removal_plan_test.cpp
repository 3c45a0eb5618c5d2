/*
 * Checks how manifest entries become a removal plan, before anything is removed. A path is
 * normalised, then compared with the allowed folders, and ends up either among the planned files
 * or among the refused entries with a reason. Folders and registry keys are derived from the
 * accepted entries and ordered deepest first, so that a folder or key comes after what it
 * contains. The plans here are made without an install record, so the manifest alone decides.
 */
#include "uninstall/removal_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "uninstall/removal.h"
#include "uninstall_fakes.h"

namespace setup::testing {
namespace {

using Lines = std::vector<std::u16string>;
// The install folder ends in a separator; the plan has to give the same results for entries with
// one separator or two after it.
constexpr char16_t kInstall[] = u"C:\\Program Files\\Corbelwick\\";
constexpr char16_t kOwn[] = u"C:\\Program Files\\Corbelwick\\unstall.exe";

// A normalised path has single separators, none at the end, and its letters in the case they came
// in. Whatever could name another place than it seems to, or a whole drive, has no normalised
// form: "C:\A\..\Windows\b" is rejected and not resolved.
TEST(RemovalPlanTest, NormalisedPaths) {
  const struct {
    std::u16string text;
    std::optional<std::u16string> normalised;
  } cases[] = {
      {u"C:\\A\\b.txt", u"C:\\A\\b.txt"},
      {u"C:\\A\\\\b.txt", u"C:\\A\\b.txt"},      // the setup's doubled separator
      {u"c:\\A\\b\\", u"c:\\A\\b"},
      {u"C:\\", std::nullopt},                   // a drive root
      {u"A\\b.txt", std::nullopt},               // relative
      {u"\\\\server\\share\\b", std::nullopt},   // UNC
      {u"\\\\?\\C:\\A\\b", std::nullopt},        // device path
      {u"C:A\\b", std::nullopt},                 // drive-relative
      {u"C:\\A\\..\\Windows\\b", std::nullopt},  // leads out
      {u"C:\\A\\.\\b", std::nullopt},
      {u"C:\\A\\b.txt:stream", std::nullopt},
      {u"C:\\A\\b.", std::nullopt},              // Windows drops the dot: another name
      {u"C:\\A \\b", std::nullopt},
      {u"C:\\A/..\\b", std::nullopt},
      {u"C:\\A\\b\tc", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NormaliseManifestPath(c.text), c.normalised) << ToUtf8(c.text);
  }
}

TEST(RemovalPlanTest, FilesInsideTheAllowedFoldersOnly) {
  DriveFolders shell;
  // The allowed folders are made from the install path and the shell folders of the fake; among
  // them are Program Files, the desktop and system32.
  const AllowedFolders allowed = MakeAllowedFolders(kInstall, shell);
  const struct {
    std::u16string entry;
    // Letter case plays no part in the comparison, and a folder has to match as a whole name.
    // "CorbelwickX" is accepted because it lies in Program Files, not because it begins like the
    // install folder. An allowed folder itself is not inside one and is refused.
    std::optional<RefusalReason> refused;  // nothing: taken
  } cases[] = {
      {u"C:\\Program Files\\Corbelwick\\QnMgr.exe", std::nullopt},
      {u"c:\\program files\\corbelwick\\\\Data\\User.dat", std::nullopt},
      {u"C:\\Program Files\\Common Files\\Corbelwick\\shared.txt", std::nullopt},
      {u"C:\\Users\\u\\Desktop\\Ostravin.lnk", std::nullopt},
      {u"C:\\ProgramData\\Programs\\Ostravin\\Ostravin.lnk", std::nullopt},
      {u"C:\\Users\\u\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\\\O.lnk", std::nullopt},
      {u"C:\\Windows\\system32\\ostravin.sys", std::nullopt},
      {u"C:\\Users\\u\\Documents\\thesis.doc", RefusalReason::OutsideFolders},
      {u"D:\\Program Files\\Corbelwick\\QnMgr.exe", RefusalReason::OutsideFolders},
      {u"C:\\Program Files", RefusalReason::OutsideFolders},  // an allowed folder itself
      {u"C:\\Program Files\\CorbelwickX\\a", std::nullopt},                // inside Program Files
      {u"C:\\ProgramData\\Other\\a", RefusalReason::OutsideFolders},
      {u"C:\\Program Files\\Corbelwick\\..\\..\\Users\\u\\a", RefusalReason::NotAFullPath},
      {u"Corbelwick\\a", RefusalReason::NotAFullPath},
  };
  for (const auto& c : cases) {
    // One entry per manifest, so the entry must show up in exactly one of the two lists.
    UninstallManifest m;
    m.files = {c.entry};
    const RemovalPlan plan = PlanRemoval(m, allowed, kOwn);
    if (c.refused) {
      EXPECT_TRUE(plan.files.empty()) << ToUtf8(c.entry);
      ASSERT_EQ(plan.refused.size(), 1u) << ToUtf8(c.entry);
      EXPECT_EQ(plan.refused[0].reason, *c.refused) << ToUtf8(c.entry);
      // The refusal keeps the text as the manifest had it, not a normalised form.
      EXPECT_EQ(plan.refused[0].entry, c.entry);
    } else {
      EXPECT_EQ(plan.files.size(), 1u) << ToUtf8(c.entry);
      EXPECT_TRUE(plan.refused.empty()) << ToUtf8(c.entry);
    }
  }
}

TEST(RemovalPlanTest, FoldersStopAtTheInnermostAllowedFolderDeepestFirst) {
  DriveFolders shell;
  UninstallManifest m;
  m.files = {u"C:\\Program Files\\Corbelwick\\a.exe",
             u"C:\\Program Files\\Corbelwick\\Data\\Skin\\Default\\skin.ini",
             u"C:\\Program Files\\Corbelwick\\DATA\\User.dat",
             u"C:\\Program Files\\Corbelwick\\data\\user.dat",  // the same file again
             u"C:\\Program Files\\Common Files\\Corbelwick\\shared.txt",
             u"C:\\Users\\u\\Desktop\\Ostravin.lnk",
             u"C:\\Program Files\\Corbelwick\\unstall.exe"};
  const RemovalPlan plan = PlanRemoval(m, MakeAllowedFolders(kInstall, shell), kOwn);
  // Seven entries give five files: the second spelling of User.dat is the same file, and the
  // uninstaller's own program is only flagged.
  EXPECT_EQ(plan.files.size(), 5u);
  EXPECT_TRUE(plan.ownProgramListed);
  // Files keep the order of the manifest, so index 4 is the shortcut and index 3 the shared file.
  // The latter lies in both Program Files and Common Files, and the inner one is its boundary.
  EXPECT_EQ(plan.files[4].boundary, u"C:\\Users\\u\\Desktop");
  EXPECT_EQ(plan.files[3].boundary, u"C:\\Program Files\\Common Files");
  Lines folders;
  for (const PlannedPath& f : plan.folders) folders.push_back(f.path);
  // "Data" appears once, in the spelling met first. The install folder and the desktop are missing
  // because they are boundaries: clearing empty folders stops below them.
  EXPECT_EQ(folders, (Lines{u"C:\\Program Files\\Corbelwick\\Data\\Skin\\Default",
                                 u"C:\\Program Files\\Corbelwick\\Data\\Skin", u"C:\\Program Files\\Corbelwick\\Data",
                                 u"C:\\Program Files\\Common Files\\Corbelwick"}));
}

TEST(RemovalPlanTest, Keys) {
  DriveFolders shell;
  const struct {
    std::u16string entry;
    // WOW6432Node is looked through: a vendor's key below it is accepted, while Microsoft below it
    // is as protected as it is directly under Software. Doubled and trailing separators do no
    // harm, but a root has to be spelled exactly.
    std::optional<RefusalReason> refused;
  } cases[] = {
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example", std::nullopt},
      {u"HKEY_CURRENT_USER\\Software\\Corbelwick\\\\Example\\", std::nullopt},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\Corbelwick", std::nullopt},
      {u"HKEY_LOCAL_MACHINE", RefusalReason::ProtectedKey},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE", RefusalReason::ProtectedKey},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node", RefusalReason::ProtectedKey},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", RefusalReason::ProtectedKey},
      {u"HKEY_CURRENT_USER\\Software\\WOW6432Node\\Microsoft\\Office", RefusalReason::ProtectedKey},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\CLSID", RefusalReason::ProtectedKey},
      // HKEY_CLASSES_ROOT is SOFTWARE\Classes seen merged: shared like it, a file type of its own included.
      {u"HKEY_CLASSES_ROOT\\.ost", RefusalReason::ProtectedKey},
      {u"HKLM\\SOFTWARE\\Corbelwick", RefusalReason::UnknownRoot},
      {u"hkey_local_machine\\SOFTWARE\\Corbelwick", RefusalReason::UnknownRoot},  // the setup upper-cases roots
  };
  for (const auto& c : cases) {
    UninstallManifest m;
    m.regPaths = {c.entry};
    const RemovalPlan plan = PlanRemoval(m, MakeAllowedFolders(kInstall, shell), kOwn);
    if (c.refused) {
      ASSERT_EQ(plan.refused.size(), 1u) << ToUtf8(c.entry);
      EXPECT_EQ(plan.refused[0].reason, *c.refused) << ToUtf8(c.entry);
      // A plan always holds two keys of its own, so a refused entry leaves the count at 2 and an
      // accepted one makes it 3.
      EXPECT_EQ(plan.keys.size(), 2u) << ToUtf8(c.entry);  // the setup's key and the uninstall entry only
    } else {
      EXPECT_TRUE(plan.refused.empty()) << ToUtf8(c.entry);
      EXPECT_EQ(plan.keys.size(), 3u) << ToUtf8(c.entry);
    }
  }
}

TEST(RemovalPlanTest, KeysDeepestFirstWithTheSetupsOwnRecords) {
  DriveFolders shell;
  UninstallManifest m;
  m.regPaths = {u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup", u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example",
                u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components"};
  // Three listed keys and two own ones make four, because the setup's own key is also in the
  // manifest and is planned once.
  const RemovalPlan plan = PlanRemoval(m, MakeAllowedFolders(kInstall, shell), kOwn);
  Lines keys, parents;
  for (const PlannedKey& k : plan.keys) keys.push_back(KeyText(k));
  for (const PlannedKey& k : plan.parentKeys) parents.push_back(KeyText(k));
  // The uninstall entry comes first with six names below its root, then "components" with four.
  // Setup and Example have three each.
  EXPECT_EQ(keys, (Lines{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick",
                         u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components",
                         u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup",
                         u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example"}));
  // The two spellings of the parent count as one key. It is kept apart from the listed keys
  // because it may go only if nothing is left in it.
  EXPECT_EQ(parents, (Lines{u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick"}));
}

}  // namespace
}  // namespace setup::testing
