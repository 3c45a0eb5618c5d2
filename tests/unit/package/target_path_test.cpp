#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "package/target_path.h"
#include "platform/codepage.h"

namespace setup {
namespace {

class FolderRecorder : public IFileSystem {
 public:
  std::set<std::u16string> folders;
  std::vector<std::u16string> created;

  // "C:\A\" names the folder C:\A, as it does for the file system.
  bool DirectoryExists(const std::u16string& path) override {
    std::u16string p = path;
    while (p.size() > 1 && p.back() == u'\\') p.pop_back();
    return folders.count(p) > 0;
  }
  bool CreateDir(const std::u16string& path) override {
    created.push_back(path);
    folders.insert(path);
    return true;
  }
  bool FileExists(const std::u16string&) override { return false; }
  bool DeleteFile(const std::u16string&) override { return false; }
  bool MoveFile(const std::u16string&, const std::u16string&) override { return false; }
  bool ScheduleDeleteAtReboot(const std::string&) override { return false; }
  void SaveToFile(const std::u16string&, const void*, size_t) override {}
  bool SetLastWriteTime(const std::u16string&, uint64_t) override { return false; }
  std::optional<std::string> ReadFile(const std::u16string&) override { return std::nullopt; }
};

class MapShell : public IShellFolders {
 public:
  std::optional<std::string> FolderPath(int csidl) override {
    switch (csidl) {
      case kCsidlProgramFilesCommon: return "C:\\Program Files\\Common Files";
      case kCsidlFonts: return "C:\\Windows\\Fonts";
      case kCsidlProgramFiles: return "C:\\Program Files";
      case kCsidlSystem: return "C:\\Windows\\system32";
      case kCsidlWindows: return "C:\\Windows";
      default: return std::nullopt;
    }
  }
};

class NoShell : public IShellFolders {
 public:
  std::optional<std::string> FolderPath(int) override { return std::nullopt; }
};

TEST(GetTargetPath, ExpandsExactMacrosOnly) {
  struct Case {
    const char* name;
    std::u16string expected;
  };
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

TEST(MakeDirEx, WalksFromTheRootAndCreatesOnlyWhatIsMissing) {
  struct Case {
    const char* what;
    std::u16string path;
    std::set<std::u16string> existing;
    std::vector<std::u16string> created;
  };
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
    EXPECT_EQ(fs.created, c.created) << c.what;
  }
}

TEST(ExtractFileDir, KeepsTheBackslashOfARootOnly) {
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

}  // namespace
}  // namespace setup
