// Path text helpers on the fake file system below and on plain text.
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"

namespace setup {
namespace {

// Answers folder questions from a set and logs every folder made. Names are compared exactly,
// letter case included, and a folder can be made without its parent, so the tests see the helpers'
// own steps and not a file system's rules. The other operations do nothing or report failure.
class FolderRecorder : public IFileSystem {
 public:
  // The preset folders plus those made during the run; the list below it holds only the latter, in
  // order.
  std::set<std::u16string> folders;
  std::vector<std::u16string> created;

  // "C:\A\" names the folder C:\A, as it does for the file system.
  bool DirectoryExists(const std::u16string& path) override {
    // "C:\A\" and "C:\A\\" are both looked up as C:\A. The size check keeps a lone backslash,
    // which the network row below relies on. A drive root becomes "C:", which no row presets.
    std::u16string p = path;
    while (p.size() > 1 && p.back() == u'\\') p.pop_back();
    return folders.count(p) > 0;
  }
  OsResult CreateDir(const std::u16string& path) override {
    // Logged exactly as it was passed, before any trimming, so a stray backslash in a step would
    // show.
    created.push_back(path);
    // Later steps of the same walk must find this folder, as they would on a disk.
    folders.insert(path);
    return kOsSuccess;
  }
  // Recorded as "+<path>" among the plain ones, so that the order shows too.
  OsResult CreateProtectedDir(const std::u16string& path) override {
    // Refused before anything is recorded: the folder appears neither in the log nor in the set.
    if (refuseProtected) return FailedWith(kErrorAccessDenied);
    created.push_back(u"+" + path);
    folders.insert(path);
    return kOsSuccess;
  }
  bool refuseProtected = false;
  bool FileExists(const std::u16string&) override { return false; }
  OsResult DeleteFile(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult RemoveDir(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult MoveFile(const std::u16string&, const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult ScheduleDeleteAtReboot(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  // Returns nothing and drops the data, so a save would look like a success here.
  void SaveToFile(const std::u16string&, const void*, size_t, std::optional<uint64_t>) override {}
  OsValue<std::string> ReadFile(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  // Uses the real rule rather than a fixed answer.
  bool IsAbsolutePath(const std::u16string& path) override { return IsWindowsAbsolutePath(path); }
  bool IsLink(const std::u16string&) override { return false; }
};

TEST(MakeDirEx, WalksFromTheRootAndCreatesOnlyWhatIsMissing) {
  struct Case {
    const char* what;
    std::u16string path;
    std::set<std::u16string> existing;
    std::vector<std::u16string> created;
  };
  // The rows give the steps in order. For "X\D:\A" nothing is made for the part before the drive
  // mark. The network row presets "\", because the beginning of the path would otherwise be a
  // folder the fake does not know, and a step for it could end up in the log.
  const std::vector<Case> cases = {
      {"three levels", u"D:\\A\\B\\C", {}, {u"D:\\A", u"D:\\A\\B", u"D:\\A\\B\\C"}},
      {"existing parents are kept", u"D:\\A\\B\\C", {u"D:\\A", u"D:\\A\\B"}, {u"D:\\A\\B\\C"}},
      {"drive root alone", u"C:\\", {}, {}},
      {"trailing backslash adds no step", u"C:\\A\\", {}, {u"C:\\A"}},
      {"doubled backslash", u"C:\\A\\\\B", {}, {u"C:\\A", u"C:\\A\\\\B"}},
      {"empty path", u"", {}, {}},
      {"relative folder", u"A\\B", {}, {u"A", u"A\\B"}},
      {"network path", u"\\\\srv\\share\\d", {u"\\"}, {u"\\\\srv", u"\\\\srv\\share", u"\\\\srv\\share\\d"}},
      {"drive mark further in", u"X\\D:\\A", {}, {u"X\\D:\\A"}},
  };
  for (const auto& c : cases) {
    FolderRecorder fs;
    fs.folders = c.existing;
    MakeDirEx(c.path, fs);
    // Compares the whole list, so an extra step, a missing one or a wrong order fails.
    EXPECT_EQ(fs.created, c.created) << c.what;
  }
}

TEST(MakeProtectedDirEx, ProtectsOnlyTheTopmostFolderItCreates) {
  struct Case {
    const char* what;
    std::set<std::u16string> existing;
    bool refuseProtected;
    std::vector<std::u16string> created;  // "+": created protected
    // Empty in two different cases: nothing had to be made, or the protected creation was refused.
    // The return value alone does not tell them apart.
    std::u16string protectedFolder;
  };
  // Ends in a backslash, as an install folder does here; the folders made and returned come
  // without it.
  const std::u16string root = u"D:\\Apps\\Corbelwick\\";
  // In the last row D:\Apps is refused and so leaves no entry, yet the walk goes on and makes the
  // folder below it as a plain one. The fake allows that although the parent is missing.
  const std::vector<Case> cases = {
      {"nothing exists: the top folder protected, the one below inherits", {}, false,
       {u"+D:\\Apps", u"D:\\Apps\\Corbelwick"}, u"D:\\Apps"},
      {"the parent exists: the install folder itself protected", {u"D:\\Apps"}, false,
       {u"+D:\\Apps\\Corbelwick"}, u"D:\\Apps\\Corbelwick"},
      {"everything exists: nothing is touched", {u"D:\\Apps", u"D:\\Apps\\Corbelwick"}, false, {}, u""},
      {"the protected creation refused: reported as no protected folder", {}, true, {u"D:\\Apps\\Corbelwick"}, u""},
  };
  for (const auto& c : cases) {
    FolderRecorder fs;
    fs.folders = c.existing;
    fs.refuseProtected = c.refuseProtected;
    EXPECT_EQ(MakeProtectedDirEx(root, fs), c.protectedFolder) << c.what;
    EXPECT_EQ(fs.created, c.created) << c.what;
  }
}

TEST(ExtractFileDir, KeepsTheBackslashOfARootOnly) {
  // One backslash is cut, not a run of them: "C:\A\\b.txt" gives "C:\A\". A path that already ends
  // in one loses just that, so "D:\Soft\" gives "D:\Soft" and not "D:\".
  const std::vector<std::pair<std::u16string, std::u16string>> cases = {
      {u"C:\\A\\b.txt", u"C:\\A"},
      {u"C:\\b.txt", u"C:\\"},
      {u"C:\\A\\\\b.txt", u"C:\\A\\"},
      {u"\\\\srv\\share\\b.txt", u"\\\\srv\\share"},
      {u"C:\\", u"C:\\"},
      {u"b.txt", u""},
      {u"", u""},
      {u"D:\\Soft\\", u"D:\\Soft"},
  };
  for (const auto& [path, dir] : cases) EXPECT_EQ(ExtractFileDir(path), dir) << ToUtf8(path);
}

TEST(ExtractFileDrive, DriveUncAndNone) {
  // For a network path, server and share together take the place of the drive. The result has no
  // backslash at its end and keeps the letter case.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"C:\\Program Files\\Corbelwick\\", u"C:"},
      {u"d:", u"d:"},
      {u"\\\\server\\share\\dir\\x", u"\\\\server\\share"},
      {u"\\\\server\\share", u"\\\\server\\share"},
      {u"relative\\dir", u""},
      {u"", u""},
  };
  for (const auto& [path, drive] : cases) EXPECT_EQ(ExtractFileDrive(path), drive) << ToUtf8(path);
}

TEST(IsWindowsAbsolutePath, DriveRootOrServerAndShare) {
  // "\\?\" and "\\.\" are refused although they have the shape of a server and a share. "C:Apps\"
  // and "\Corbelwick\" lack a root or a drive, and a digit is no drive letter. A slash is accepted
  // after the drive, but "/tmp/x/" has no drive at all.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"C:\\Program Files\\Corbelwick\\", true},
      {u"d:\\", true},
      {u"z:/Apps/", true},
      {u"\\\\server\\share\\Corbelwick\\", true},
      {u"\\\\server\\share", true},
      {u"", false},
      {u"C", false},
      {u"C:", false},
      {u"C:Apps\\", false},
      {u"1:\\", false},
      {u"Corbelwick\\", false},
      {u"\\Corbelwick\\", false},
      {u"\\\\", false},
      {u"\\\\server", false},
      {u"\\\\server\\", false},
      {u"\\\\\\share\\", false},
      {u"\\\\?\\C:\\x\\", false},
      {u"\\\\.\\pipe\\x", false},
      {u"/tmp/x/", false},
  };
  for (const auto& [path, absolute] : cases) EXPECT_EQ(IsWindowsAbsolutePath(path), absolute) << ToUtf8(path);
}

TEST(TrailingBackslash, AddedOrRemovedOnce) {
  // Exactly one backslash is added or removed, so a doubled one is only halved. Removing is not
  // harmless for a root: "C:\" becomes "C:", which IsWindowsAbsolutePath refuses. Adding to an
  // empty text gives "\".
  const struct {
    std::u16string folder, included, excluded;
  } cases[] = {
      {u"C:\\A", u"C:\\A\\", u"C:\\A"},
      {u"C:\\A\\", u"C:\\A\\", u"C:\\A"},
      {u"C:\\A\\\\", u"C:\\A\\\\", u"C:\\A\\"},
      {u"C:\\", u"C:\\", u"C:"},
      {u"", u"\\", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IncludeTrailingBackslash(c.folder), c.included) << ToUtf8(c.folder);
    EXPECT_EQ(ExcludeTrailingBackslash(c.folder), c.excluded) << ToUtf8(c.folder);
  }
}

}  // namespace
}  // namespace setup
