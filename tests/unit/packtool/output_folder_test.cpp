// extract's writer against links planted in its output folder: real symbolic and hard links in a
// temporary folder, planted before a write and after the folder was opened.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "output_folder.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, so the checks below compare with texts that
// are not empty.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Plants ordinary files and creates the folders above them. The stream is a temporary, so the file
// is written and closed when the statement ends.
void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Gives each test a new tree with two neighbours: out_, the folder being written to, and
// elsewhere_, whose victim.txt must keep its content whatever is planted in out_.
class OutputFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and tmpl holds
    // the real folder name afterwards.
    std::string tmpl = (fs::temp_directory_path() / "output-folder-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    out_ = dir_ / "out";
    elsewhere_ = dir_ / "elsewhere";
    fs::create_directories(out_ / "InstallDir");
    WriteFile(elsewhere_ / "victim.txt", "victim");
  }
  void TearDown() override {
    std::error_code ec;
    // Links are removed without being followed, and the error code overload keeps a failed cleanup
    // from throwing.
    fs::remove_all(dir_, ec);
  }

  // Throws nothing and returns the exit code of a ToolError (0 when the write succeeded).
  static int Write(packtool::OutputFolder& folder, const fs::path& relative, const std::string& content) {
    try {
      folder.WriteFile(relative, content.data(), content.size(), 132000000000000000ull);
      return packtool::kExitOk;
    } catch (const packtool::ToolError& e) {
      return e.code();
    }
  }

  fs::path dir_, out_, elsewhere_;
};

// Two rules are checked. Something in place of the file itself is replaced, be it a file, a
// symbolic link or a hard link, but not a folder. Something other than a real folder on the way to
// the file is refused, even a link that stays inside the output.
TEST_F(OutputFolderTest, WhatIsInTheWayIsReplacedOrRefusedNeverWrittenThrough) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& out, const fs::path& elsewhere)> plant;
    const char* relative;
    int code;  // 0: written, and the planted thing replaced by a plain file
  } const cases[] = {
      {"nothing", [](auto&, auto&) {}, "InstallDir/new/a.txt", packtool::kExitOk},
      {"an older file", [](auto& out, auto&) { WriteFile(out / "InstallDir/a.txt", "older and longer"); },
       "InstallDir/a.txt", packtool::kExitOk},
      {"a symbolic link to a file elsewhere",
       [](auto& out, auto& elsewhere) { fs::create_symlink(elsewhere / "victim.txt", out / "InstallDir/a.txt"); },
       "InstallDir/a.txt", packtool::kExitOk},
      {"a hard link to a file elsewhere",
       [](auto& out, auto& elsewhere) { fs::create_hard_link(elsewhere / "victim.txt", out / "InstallDir/a.txt"); },
       "InstallDir/a.txt", packtool::kExitOk},
      {"a dangling link", [](auto& out, auto& elsewhere) { fs::create_symlink(elsewhere / "none", out / "InstallDir/a.txt"); },
       "InstallDir/a.txt", packtool::kExitOk},
      {"a linked folder elsewhere",
       [](auto& out, auto& elsewhere) { fs::create_directory_symlink(elsewhere, out / "InstallDir/Data"); },
       "InstallDir/Data/victim.txt", packtool::kExitUnwritable},
      {"a linked folder inside the output",
       [](auto& out, auto&) {
         fs::create_directories(out / "InstallDir/Real");
         fs::create_directory_symlink(out / "InstallDir/Real", out / "InstallDir/Data");
       },
       "InstallDir/Data/a.txt", packtool::kExitUnwritable},
      {"a linked macro folder", [](auto& out, auto& elsewhere) {
         // remove deletes a folder only when it is empty, which InstallDir is at the start of each
         // case.
         fs::remove(out / "InstallDir");
         fs::create_directory_symlink(elsewhere, out / "InstallDir");
       },
       "InstallDir/victim.txt", packtool::kExitUnwritable},
      {"a file where a folder belongs", [](auto& out, auto&) { WriteFile(out / "InstallDir/Data", "x"); },
       "InstallDir/Data/a.txt", packtool::kExitUnwritable},
      {"a folder where the file belongs", [](auto& out, auto&) { fs::create_directories(out / "InstallDir/a.txt"); },
       "InstallDir/a.txt", packtool::kExitUnwritable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The output starts afresh for each case while elsewhere_ stays, so damage done by one case
    // would show in the ones after it too.
    fs::remove_all(out_);
    fs::create_directories(out_ / "InstallDir");
    // Opened before anything is planted, so a check made at opening cannot notice it: the write
    // has to.
    packtool::OutputFolder folder(out_);
    c.plant(out_, elsewhere_);
    EXPECT_EQ(Write(folder, c.relative, "new"), c.code);
    EXPECT_EQ(ReadFile(elsewhere_ / "victim.txt"), "victim");
    EXPECT_EQ(fs::directory_iterator(elsewhere_)->path().filename(), "victim.txt");
    if (c.code == packtool::kExitOk) {
      const fs::path written = out_ / c.relative;
      // symlink_status looks at the entry itself. A link still in place would pass a check that
      // follows it.
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written)));
      EXPECT_EQ(ReadFile(written), "new");
      struct stat st;
      ASSERT_EQ(stat(written.c_str(), &st), 0);
      // One name left means the hard link was replaced by a new file, rather than its shared
      // content overwritten.
      EXPECT_EQ(st.st_nlink, 1u);
      // 132000000000000000 ticks are 13200000000 seconds since 1601; less the 11644473600 seconds
      // up to 1970 this gives 1555526400.
      EXPECT_EQ(st.st_mtim.tv_sec, 1555526400) << "FILETIME 132000000000000000 is 2019-04-17 18:40:00 UTC";
    }
  }
}

// The folder is checked once, when it is opened; swapping it for a link afterwards changes nothing:
// every write goes through the opened folder, never through a path.
TEST_F(OutputFolderTest, ALinkPlantedAfterTheFolderWasOpenedIsNotFollowed) {
  packtool::OutputFolder folder(out_);
  ASSERT_EQ(Write(folder, "InstallDir/Data/first.txt", "1"), packtool::kExitOk);
  // A rename moves the name and leaves the opened folder what it was, so the next write has to
  // arrive under "moved" although out_ now leads elsewhere.
  fs::rename(out_, dir_ / "moved");
  fs::create_directory_symlink(elsewhere_, out_);
  ASSERT_EQ(Write(folder, "InstallDir/Data/second.txt", "2"), packtool::kExitOk);
  EXPECT_EQ(ReadFile(dir_ / "moved" / "InstallDir/Data/second.txt"), "2");
  EXPECT_FALSE(fs::exists(elsewhere_ / "InstallDir"));

  // A checked subfolder replaced by a link between two files.
  fs::rename(dir_ / "moved" / "InstallDir/Data", dir_ / "moved" / "InstallDir/Old");
  fs::create_directory_symlink(elsewhere_, dir_ / "moved" / "InstallDir/Data");
  // Data was a real folder for both earlier writes, so a result remembered from them would be out
  // of date: each write has to look at the subfolder again. The name victim.txt is chosen so that
  // a followed link would overwrite the file checked next.
  EXPECT_EQ(Write(folder, "InstallDir/Data/victim.txt", "3"), packtool::kExitUnwritable);
  EXPECT_EQ(ReadFile(elsewhere_ / "victim.txt"), "victim");
}

}  // namespace
