#include "package/run_folders.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace setup {
namespace {

// A file system of folders only, in memory, recording each call that looks at or creates one.
class FolderFake : public IFileSystem {
 public:
  std::set<std::u16string> folders;  // as spelled when created
  bool refuseProtected = false;
  std::vector<std::string> calls;

  bool FileExists(const std::u16string& p) override { return Log("FileExists", p), false; }
  bool DirectoryExists(const std::u16string& p) override { return Log("DirectoryExists", p), folders.count(p) > 0; }
  OsResult CreateDir(const std::u16string& p) override {
    Log("CreateDir", p);
    return folders.insert(p).second ? kOsSuccess : FailedWith(kErrorAlreadyExists);
  }
  OsResult CreateProtectedDir(const std::u16string& p) override {
    Log("CreateProtectedDir", p);
    if (refuseProtected) return FailedWith(kErrorAccessDenied);
    return folders.insert(p).second ? kOsSuccess : FailedWith(kErrorAlreadyExists);
  }
  OsResult DeleteFile(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult RemoveDir(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult MoveFile(const std::u16string&, const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult ScheduleDeleteAtReboot(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  void SaveToFile(const std::u16string&, const void*, size_t, std::optional<uint64_t>) override {}
  OsValue<std::string> ReadFile(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  bool IsAbsolutePath(const std::u16string&) override { return true; }
  bool IsLink(const std::u16string&) override { return false; }

 private:
  void Log(const char* what, const std::u16string& p) { calls.push_back(std::string(what) + " " + ToUtf8(p)); }
};

// Only what lies below the folder the run created protected is vouched for, in any case; a path
// there may hold a file from its second write on.
TEST(RunFolders, VouchesOnlyForWhatIsBelowTheFolderItCreatedProtected) {
  FolderFake fake;
  fake.folders = {u"C:\\", u"C:\\Apps"};
  RunFolders run(fake);
  EXPECT_FALSE(run.InCreatedRoot(u"C:\\Apps\\Soft\\a.txt")) << "nothing created yet";
  EXPECT_FALSE(run.CreateProtectedDir(u"C:\\Apps").ok());
  EXPECT_FALSE(run.InCreatedRoot(u"C:\\Apps\\a.txt")) << "a folder that existed is not the run's";
  ASSERT_TRUE(run.CreateProtectedDir(u"C:\\Apps\\Soft").ok());
  EXPECT_TRUE(run.CreateProtectedDir(u"C:\\Apps\\Other").ok());

  const struct {
    std::u16string path;
    bool below;
  } cases[] = {
      {u"C:\\Apps\\Soft\\a.txt", true},
      {u"c:\\apps\\SOFT\\Deep\\b.txt", true},
      {u"C:\\Apps\\Soft", false},
      {u"C:\\Apps\\Soft\\", false},
      {u"C:\\Apps\\Software\\a.txt", false},
      {u"C:\\Apps\\Other\\a.txt", false},  // only the first protected folder is the run's root
      {u"C:\\Apps\\a.txt", false},
      {u"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.path));
    EXPECT_EQ(run.InCreatedRoot(c.path), c.below);
    EXPECT_EQ(run.MayHoldFile(c.path), !c.below);
    EXPECT_TRUE(run.MayHoldFile(c.path)) << "the second write of a path";
  }
  EXPECT_TRUE(run.MayHoldFile(u"C:\\APPS\\SOFT\\A.TXT")) << "written above in other case";

  FolderFake refusing;
  refusing.refuseProtected = true;
  RunFolders refused(refusing);
  refused.CreateProtectedDir(u"C:\\Apps");
  EXPECT_FALSE(refused.InCreatedRoot(u"C:\\Apps\\a.txt"));
}

// Below the run's root, MakeFolder creates each level it does not know without looking first; a
// level that turns out to exist is confirmed once; one that is no folder ends the walk. Elsewhere
// it is MakeDirEx.
TEST(RunFolders, MakeFolderCreatesUnknownLevelsWithoutLookingFirst) {
  FolderFake fake;
  fake.folders = {u"C:\\", u"C:\\Apps"};
  RunFolders run(fake);
  ASSERT_TRUE(run.CreateProtectedDir(u"C:\\Apps\\Soft").ok());
  fake.folders.insert(u"C:\\Apps\\Soft\\Made");  // by someone else with the rights to
  fake.calls.clear();

  run.MakeFolder(u"C:\\Apps\\Soft\\A\\B");
  run.MakeFolder(u"C:\\Apps\\Soft\\a\\b\\C");
  run.MakeFolder(u"C:\\Apps\\Soft");
  run.MakeFolder(u"C:\\Apps\\Soft\\Made\\X");
  run.MakeFolder(u"C:\\Apps\\Soft\\Made\\X");
  EXPECT_EQ(fake.calls, (std::vector<std::string>{
                            "CreateDir C:\\Apps\\Soft\\A",
                            "CreateDir C:\\Apps\\Soft\\A\\B",
                            "CreateDir C:\\Apps\\Soft\\a\\b\\C",
                            "CreateDir C:\\Apps\\Soft\\Made",
                            "DirectoryExists C:\\Apps\\Soft\\Made",
                            "CreateDir C:\\Apps\\Soft\\Made\\X",
                        }));

  fake.calls.clear();
  run.MakeFolder(u"C:\\Apps\\New");
  EXPECT_EQ(fake.calls, (std::vector<std::string>{"DirectoryExists C:\\Apps",
                                                  "DirectoryExists C:\\Apps\\New", "CreateDir C:\\Apps\\New"}));
}

}  // namespace
}  // namespace setup
