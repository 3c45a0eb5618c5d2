// The host file system on real files in a temporary folder: each refusal comes with the code that
// Windows gives in the same situation (the actions wine check asks Win32 the same questions).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/codepage.h"
#include "platform/filesystem.h"

namespace setup {
namespace {

class HostFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "filesystem-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    std::filesystem::create_directories(dir_ / "folder");
    std::ofstream(dir_ / "file.txt") << "old";
    std::ofstream(dir_ / "other.txt") << "other";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // A path below the temporary folder in Windows form.
  std::u16string Path(const std::string& relative) const { return FromUtf8(dir_.string()) + u"\\" + FromUtf8(relative); }

  IFileSystem& fs = SystemFileSystem();
  std::filesystem::path dir_;
};

TEST_F(HostFileSystemTest, RefusalsCarryTheWin32Code) {
  const struct {
    const char* what;
    std::function<OsResult()> call;
    uint32_t code;
  } cases[] = {
      {"delete a file", [&] { return fs.DeleteFile(Path("file.txt")); }, kErrorSuccess},
      {"delete a missing file", [&] { return fs.DeleteFile(Path("none.txt")); }, kErrorFileNotFound},
      {"delete in a missing folder", [&] { return fs.DeleteFile(Path("none\\x.txt")); }, kErrorPathNotFound},
      {"delete a folder", [&] { return fs.DeleteFile(Path("folder")); }, kErrorAccessDenied},
      {"create a folder", [&] { return fs.CreateDir(Path("new")); }, kErrorSuccess},
      {"create an existing folder", [&] { return fs.CreateDir(Path("folder")); }, kErrorAlreadyExists},
      {"create below a missing folder", [&] { return fs.CreateDir(Path("none\\new")); }, kErrorPathNotFound},
      {"create with no name", [&] { return fs.CreateDir(u""); }, kErrorPathNotFound},
      {"move a missing file", [&] { return fs.MoveFile(Path("none.txt"), Path("to.txt")); }, kErrorFileNotFound},
      {"move onto a file", [&] { return fs.MoveFile(Path("other.txt"), Path("folder")); }, kErrorAlreadyExists},
      {"move a file", [&] { return fs.MoveFile(Path("other.txt"), Path("moved.txt")); }, kErrorSuccess},
      {"time of a missing file", [&] { return fs.SetLastWriteTime(Path("none.txt"), 0); }, kErrorFileNotFound},
      {"read a missing file", [&] { return fs.ReadFile(Path("none.txt")).error(); }, kErrorFileNotFound},
      {"no restart on the host", [&] { return fs.ScheduleDeleteAtReboot(u"C:\\a.tmp"); }, kErrorNotSupported},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call().code, c.code) << c.what;
}

TEST_F(HostFileSystemTest, SaveThrowsTheCodeWithThePath) {
  fs.SaveToFile(Path("folder\\new.txt"), "abc", 3);
  EXPECT_EQ(*fs.ReadFile(Path("folder\\new.txt")), "abc");
  try {
    fs.SaveToFile(Path("none\\new.txt"), "abc", 3);
    FAIL() << "a file in a missing folder cannot be created";
  } catch (const OsError& e) {
    EXPECT_EQ(e.result().code, kErrorPathNotFound);
    EXPECT_NE(std::string(e.what()).find("none/new.txt"), std::string::npos) << e.what();
  }
}

TEST_F(HostFileSystemTest, LinksAreSeenWithoutBeingFollowed) {
  std::filesystem::create_directory_symlink(dir_ / "folder", dir_ / "folder-link");
  std::filesystem::create_symlink(dir_ / "file.txt", dir_ / "file-link");
  std::filesystem::create_symlink(dir_ / "gone", dir_ / "dangling");
  const struct {
    std::u16string path;
    bool link;
  } cases[] = {
      {Path("folder-link"), true},
      {Path("folder-link\\"), true},  // the trailing separator does not reach through it
      {Path("file-link"), true},
      {Path("dangling"), true},
      {Path("folder"), false},
      {Path("file.txt"), false},
      {Path("folder-link\\inner"), false},  // missing behind the link
      {Path("none"), false},
      {u"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(fs.IsLink(c.path), c.link) << ToUtf8(c.path);
}

}  // namespace
}  // namespace setup
