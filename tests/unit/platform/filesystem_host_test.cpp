// The host file system on real files in a temporary folder: each refusal comes with the code that
// Windows gives in the same situation (the actions wine check asks Win32 the same questions).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <ctime>
#include <optional>

#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <memory>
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
      {"read a missing file", [&] { return fs.ReadFile(Path("none.txt")).error(); }, kErrorFileNotFound},
      {"no restart on the host", [&] { return fs.ScheduleDeleteAtReboot(u"C:\\a.tmp"); }, kErrorNotSupported},
  };
  for (const auto& c : cases) EXPECT_EQ(c.call().code, c.code) << c.what;
}

// 2020-01-01 00:00:00 UTC as a FILETIME (100 ns ticks since 1601).
constexpr uint64_t kJan2020 = 116444736000000000ULL + 1577836800ULL * 10000000ULL;

// The time goes with the bytes in the one save, to the 100 ns, also over an older file; without
// one the file has the time of its writing.
TEST_F(HostFileSystemTest, SaveSetsTheLastWriteTimeItIsGiven) {
  const struct {
    const char* what;
    std::string name;
    std::optional<uint64_t> time;
  } cases[] = {
      {"a new file", "folder\\timed.txt", kJan2020 + 12345678},
      {"a replaced file", "file.txt", kJan2020 - 10000000ULL * 86400 * 365},
      {"no time", "folder\\now.txt", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs.SaveToFile(Path(c.name), "bytes", 5, c.time);
    EXPECT_EQ(*fs.ReadFile(Path(c.name)), "bytes");
    std::string host = ToUtf8(Path(c.name));
    for (char& ch : host)
      if (ch == '\\') ch = '/';
    struct stat st;
    ASSERT_EQ(::stat(host.c_str(), &st), 0);
    if (c.time) {
      const uint64_t ticks = *c.time - 116444736000000000ULL;
      EXPECT_EQ(st.st_mtim.tv_sec, static_cast<time_t>(ticks / 10000000));
      EXPECT_EQ(st.st_mtim.tv_nsec, static_cast<long>(ticks % 10000000) * 100);
    } else {
      EXPECT_LT(std::abs(static_cast<double>(st.st_mtim.tv_sec - ::time(nullptr))), 3600.0);
    }
  }
}

TEST_F(HostFileSystemTest, SaveThrowsTheCodeWithThePath) {
  fs.SaveToFile(Path("folder\\new.txt"), "abc", 3, std::nullopt);
  EXPECT_EQ(*fs.ReadFile(Path("folder\\new.txt")), "abc");
  try {
    fs.SaveToFile(Path("none\\new.txt"), "abc", 3, kJan2020);
    FAIL() << "a file in a missing folder cannot be created";
  } catch (const OsError& e) {
    EXPECT_EQ(e.result().code, kErrorPathNotFound);
    EXPECT_NE(std::string(e.what()).find("none/new.txt"), std::string::npos) << e.what();
  }
}

// A file written in pieces has every piece in order and, once closed, its time; the create's
// refusal comes back in the result with Windows' code.
TEST_F(HostFileSystemTest, WriterTakesAFileInPiecesWithItsTime) {
  OsValue<std::unique_ptr<IFileWriter>> writer = fs.CreateFileWriter(Path("file.txt"));
  ASSERT_TRUE(writer.ok());
  for (const char* piece : {"one ", "", "two ", "three"}) ASSERT_TRUE((*writer)->Write(piece, strlen(piece)).ok());
  (*writer)->SetLastWriteTime(kJan2020);
  ASSERT_TRUE((*writer)->Close().ok());
  EXPECT_EQ(*fs.ReadFile(Path("file.txt")), "one two three") << "the old bytes replaced";
  struct stat st;
  ASSERT_EQ(::stat((dir_ / "file.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, static_cast<time_t>((kJan2020 - 116444736000000000ULL) / 10000000));

  EXPECT_EQ(fs.CreateFileWriter(Path("none\\new.txt")).error().code, kErrorPathNotFound);
  EXPECT_EQ(fs.CreateFileWriter(Path("folder")).error().code, kErrorAccessDenied);
}

// A writer renames its open file as Windows does: with its time, never over an existing file (which
// keeps its bytes, the writer its own name), and the close leaves it under the new name.
TEST_F(HostFileSystemTest, WriterRenamesItsOpenFileWithItsTimeButNeverOverAnother) {
  OsValue<std::unique_ptr<IFileWriter>> writer = fs.CreateFileWriter(Path("folder\\a.new"));
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE((*writer)->Write("bytes", 5).ok());
  (*writer)->SetLastWriteTime(kJan2020);
  EXPECT_EQ((*writer)->RenameTo(Path("other.txt")).code, kErrorAlreadyExists);
  EXPECT_EQ(*fs.ReadFile(Path("other.txt")), "other");
  ASSERT_TRUE((*writer)->RenameTo(Path("folder\\a.txt")).ok());
  EXPECT_FALSE(fs.FileExists(Path("folder\\a.new")));
  struct stat st;
  ASSERT_EQ(::stat((dir_ / "folder" / "a.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, static_cast<time_t>((kJan2020 - 116444736000000000ULL) / 10000000))
      << "the time is set before the file has its name";
  ASSERT_TRUE((*writer)->Close().ok());
  EXPECT_EQ(*fs.ReadFile(Path("folder\\a.txt")), "bytes");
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
