// The in-memory file system: each operation on a small tree gives Windows' answer, names match
// in any letter case and keep their spelling, and what plan needs from it (protected folders,
// links, delete at reboot, the settings file's INI layer) is kept in memory.
#include "platform/memory_filesystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/paths.h"

namespace setup {
namespace {

// C:\App\a.txt, C:\App\Sub\b.txt, C:\App\Linked (a link), C:\Program Files (a folder).
void Fill(MemoryFileSystem& fs) {
  // AddFile makes the folders above the file itself: C:\App and C:\App\Sub are never created here,
  // yet they show up in every listing. CreateDir on the last line makes one level only, which is
  // enough below a drive root.
  fs.AddFile(u"C:\\App\\a.txt", "alpha");
  fs.AddFile(u"C:\\App\\Sub\\b.txt", "beta");
  fs.AddLink(u"C:\\App\\Linked");
  // ASSERT in a helper leaves only the helper. The calling test would go on with an incomplete
  // tree, though it is already marked as failed.
  ASSERT_TRUE(fs.CreateDir(u"C:\\Program Files").ok());
}

// Flattens the tree to one list of strings, so that a single comparison checks names, stored
// spelling, kind and order together.
std::vector<std::string> Paths(const MemoryFileSystem& fs) {
  std::vector<std::string> out;
  // The backslash at the end marks a folder, so a file and a folder of the same name would not
  // compare equal. A link carries the folder flag too and is therefore listed as "C:\App\Linked\".
  for (const auto& e : fs.Entries()) out.push_back(ToUtf8(e.path) + (e.folder ? "\\" : ""));
  return out;
}

// Each row runs on a fresh tree; `after` lists every entry afterwards (empty: unchanged).
TEST(MemoryFileSystem, OperationsAnswerAsWindows) {
  // What Fill leaves, in the order Entries gives it. A change to Fill has to be repeated here and
  // in the rows that spell out their whole tree.
  const std::vector<std::string> unchanged = {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Linked\\",
                                              "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt", "C:\\Program Files\\"};
  const struct {
    const char* why;
    // Every operation is brought down to an OsResult: the reading rows hand over the error of
    // their value, and the saving rows turn the exception they catch into its result.
    std::function<OsResult(MemoryFileSystem&)> op;
    uint32_t code;
    // Because an empty list stands for the unchanged tree, a row cannot use it to expect a tree
    // with nothing in it. The refused operations mostly leave it empty, which checks that a
    // failure changes nothing.
    std::vector<std::string> after;
  } cases[] = {
      {"a folder below a drive", [](auto& fs) { return fs.CreateDir(u"D:\\New"); }, kErrorSuccess,
       {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt",
        "C:\\Program Files\\", "D:\\New\\"}},
      {"a folder that exists, in another letter case", [](auto& fs) { return fs.CreateDir(u"c:\\PROGRAM files"); },
       kErrorAlreadyExists, {}},
      {"a folder where a file is", [](auto& fs) { return fs.CreateDir(u"C:\\App\\a.txt"); }, kErrorAlreadyExists, {}},
      {"a drive root", [](auto& fs) { return fs.CreateDir(u"E:\\"); }, kErrorAlreadyExists, {}},
      {"one level only", [](auto& fs) { return fs.CreateDir(u"C:\\No\\Sub"); }, kErrorPathNotFound, {}},
      {"below a file", [](auto& fs) { return fs.CreateDir(u"C:\\App\\a.txt\\x"); }, kErrorPathNotFound, {}},
      {"a relative path names nothing", [](auto& fs) { return fs.CreateDir(u"App2"); }, kErrorPathNotFound, {}},
      {"a drive-relative path names nothing", [](auto& fs) { return fs.CreateDir(u"C:App2"); }, kErrorPathNotFound,
       {}},
      {"delete, '/' and any case", [](auto& fs) { return fs.DeleteFile(u"c:/app/A.TXT"); }, kErrorSuccess,
       {"C:\\App\\", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt", "C:\\Program Files\\"}},
      {"delete a missing file", [](auto& fs) { return fs.DeleteFile(u"C:\\App\\none.txt"); }, kErrorFileNotFound, {}},
      {"delete in a missing folder", [](auto& fs) { return fs.DeleteFile(u"C:\\None\\a.txt"); }, kErrorPathNotFound,
       {}},
      {"delete a folder", [](auto& fs) { return fs.DeleteFile(u"C:\\App\\Sub"); }, kErrorAccessDenied, {}},
      {"delete a file named as a folder", [](auto& fs) { return fs.DeleteFile(u"C:\\App\\a.txt\\"); },
       kErrorInvalidName, {}},
      {"move a file", [](auto& fs) { return fs.MoveFile(u"C:\\App\\a.txt", u"C:\\App\\Sub\\a.tmp"); }, kErrorSuccess,
       {"C:\\App\\", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\a.tmp", "C:\\App\\Sub\\b.txt",
        "C:\\Program Files\\"}},
      {"a move never replaces", [](auto& fs) { return fs.MoveFile(u"C:\\App\\a.txt", u"C:\\app\\sub\\B.TXT"); },
       kErrorAlreadyExists, {}},
      {"move a missing file", [](auto& fs) { return fs.MoveFile(u"C:\\App\\x", u"C:\\App\\y"); }, kErrorFileNotFound,
       {}},
      {"move into a missing folder", [](auto& fs) { return fs.MoveFile(u"C:\\App\\a.txt", u"C:\\None\\a.txt"); },
       kErrorPathNotFound, {}},
      {"a file moves to another drive", [](auto& fs) { return fs.MoveFile(u"C:\\App\\a.txt", u"D:\\a.txt"); },
       kErrorSuccess,
       {"C:\\App\\", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt", "C:\\Program Files\\",
        "D:\\a.txt"}},
      {"a folder does not", [](auto& fs) { return fs.MoveFile(u"C:\\App\\Sub", u"D:\\Sub"); }, kErrorNotSameDevice,
       {}},
      {"a folder does not move into itself", [](auto& fs) { return fs.MoveFile(u"C:\\App", u"C:\\App\\Sub\\App"); },
       kErrorSharingViolation, {}},
      {"a folder moves with what it holds", [](auto& fs) { return fs.MoveFile(u"C:\\App\\Sub", u"C:\\Moved"); },
       kErrorSuccess,
       {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Linked\\", "C:\\Moved\\", "C:\\Moved\\b.txt",
        "C:\\Program Files\\"}},
      {"a change of letter case renames", [](auto& fs) { return fs.MoveFile(u"C:\\App\\a.txt", u"C:\\APP\\A.Txt"); },
       kErrorSuccess,
       {"C:\\App\\", "C:\\App\\A.Txt", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt",
        "C:\\Program Files\\"}},
      {"so does a folder's, for what it holds too",
       [](auto& fs) { return fs.MoveFile(u"C:\\App\\Sub", u"C:\\app\\SUB"); }, kErrorSuccess,
       {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Linked\\", "C:\\App\\SUB\\", "C:\\App\\SUB\\b.txt",
        "C:\\Program Files\\"}},
      {"delete at reboot is only recorded", [](auto& fs) { return fs.ScheduleDeleteAtReboot(u"C:\\App\\a.txt"); },
       kErrorSuccess, {}},
      {"remove an empty folder, any case", [](auto& fs) { return fs.RemoveDir(u"c:\\PROGRAM files"); }, kErrorSuccess,
       {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt"}},
      {"remove a folder that holds a file", [](auto& fs) { return fs.RemoveDir(u"C:\\App\\Sub"); }, kErrorDirNotEmpty,
       {}},
      {"a neighbour whose name starts with the folder's does not hide what it holds",
       [](auto& fs) {
         // A space sorts before a backslash, so "C:\Program Files (x86)" and its q.txt stand
         // between "C:\Program Files" and "C:\Program Files\p.txt" in the listing. Looking only at
         // the entry right after the folder would take it for empty; the removal has to be refused
         // all the same. The expected list below shows that order.
         fs.AddFile(u"C:\\Program Files\\p.txt", "p");
         fs.AddFile(u"C:\\Program Files (x86)\\q.txt", "q");
         return fs.RemoveDir(u"C:\\Program Files");
       },
       kErrorDirNotEmpty,
       {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Linked\\", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt",
        "C:\\Program Files\\", "C:\\Program Files (x86)\\", "C:\\Program Files (x86)\\q.txt", "C:\\Program Files\\p.txt"}},
      {"a link is removed itself", [](auto& fs) { return fs.RemoveDir(u"C:\\App\\Linked"); }, kErrorSuccess,
       {"C:\\App\\", "C:\\App\\a.txt", "C:\\App\\Sub\\", "C:\\App\\Sub\\b.txt", "C:\\Program Files\\"}},
      {"remove a file as a folder", [](auto& fs) { return fs.RemoveDir(u"C:\\App\\a.txt"); }, kErrorDirectory, {}},
      {"remove a missing folder", [](auto& fs) { return fs.RemoveDir(u"C:\\None"); }, kErrorFileNotFound, {}},
      {"remove a drive root", [](auto& fs) { return fs.RemoveDir(u"D:\\"); }, kErrorAccessDenied, {}},
      {"folder removal at reboot is only recorded",
       [](auto& fs) { return fs.ScheduleFolderRemovalAtReboot(u"C:\\App\\Sub"); }, kErrorSuccess, {}},
      {"read a folder", [](auto& fs) { return fs.ReadFile(u"C:\\App").error(); }, kErrorAccessDenied, {}},
      {"read a missing file", [](auto& fs) { return fs.ReadFile(u"C:\\App\\none").error(); }, kErrorFileNotFound, {}},
      {"read in a missing folder", [](auto& fs) { return fs.ReadFile(u"Z:\\x\\none").error(); }, kErrorPathNotFound,
       {}},
      {"save over a folder",
       [](auto& fs) {
         // SaveToFile returns nothing and reports failure by throwing OsError, so the row catches
         // it and passes on the code it carries.
         try {
           fs.SaveToFile(u"C:\\App\\Sub", "x", 1, std::nullopt);
         } catch (const OsError& e) {
           return e.result();
         }
         // Reached only if nothing was thrown. Success then differs from the expected code and the
         // row fails.
         return kOsSuccess;
       },
       kErrorAccessDenied, {}},
      {"save in a missing folder",
       [](auto& fs) {
         // Saving does not make the missing parent, unlike AddFile, which Fill relies on for its
         // folders.
         try {
           fs.SaveToFile(u"C:\\None\\x", "x", 1, std::nullopt);
         } catch (const OsError& e) {
           return e.result();
         }
         return kOsSuccess;
       },
       kErrorPathNotFound, {}},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    Fill(fs);
    // The operation has to run before the listing is taken below, and its code is compared even
    // when the tree is expected to stay as it was.
    EXPECT_EQ(c.op(fs).code, c.code) << c.why;
    EXPECT_EQ(Paths(fs), c.after.empty() ? unchanged : c.after) << c.why;
  }
}

TEST(MemoryFileSystem, NamesInAnyCaseAndForm) {
  MemoryFileSystem fs;
  Fill(fs);
  const struct {
    // The path as a caller may write it, in any case, with either separator and with "." or ".."
    // steps. "C:\App\Sub\..\.\a.txt" comes down to C:\App\a.txt and so finds the file.
    const char16_t* path;
    bool file;
    bool folder;
    // A link answers as a folder as well, with or without a separator at its end. Nothing is found
    // below it: "C:\App\Linked\x" is neither file nor folder.
    bool link;
  } cases[] = {
      {u"C:\\App\\a.txt", true, false, false},
      {u"c:/APP//a.TXT", true, false, false},
      {u"C:\\App\\Sub\\..\\.\\a.txt", true, false, false},
      {u"C:\\..\\App\\a.txt", true, false, false},  // never above the root
      {u"C:\\App\\a.txt\\", false, false, false},   // a separator at the end names a folder
      {u"C:\\App\\", false, true, false},
      {u"C:\\", false, true, false},
      {u"q:", false, false, false},  // drive-relative: names nothing here
      {u"Q:\\", false, true, false},
      {u"C:\\App\\linked", false, true, true},
      {u"C:\\App\\LINKED\\", false, true, true},
      {u"C:\\App\\Linked\\x", false, false, false},
      {u"App\\a.txt", false, false, false},
      {u"\\\\server\\share\\a.txt", false, false, false},
      {u"", false, false, false},
  };
  for (const auto& c : cases) {
    // Each path is put to all three questions, so a row also states what the name is not: a file
    // is never a folder, and a name that leads nowhere gets three times no.
    EXPECT_EQ(fs.FileExists(c.path), c.file) << ToUtf8(c.path);
    EXPECT_EQ(fs.DirectoryExists(c.path), c.folder) << ToUtf8(c.path);
    EXPECT_EQ(fs.IsLink(c.path), c.link) << ToUtf8(c.path);
  }
  // Reading goes through the same matching of names: the file was added as C:\App\Sub\b.txt.
  EXPECT_EQ(*fs.ReadFile(u"c:\\app\\sub\\B.TXT"), "beta");
  EXPECT_TRUE(fs.IsAbsolutePath(u"\\\\server\\share")) << "Windows' rule, though nothing is there";
  // Without the separator after the colon the path depends on the drive's current folder, so it
  // does not count as absolute.
  EXPECT_FALSE(fs.IsAbsolutePath(u"C:App"));

  // A new name takes its folder's stored spelling and its own as written.
  fs.SaveToFile(u"c:\\APP\\sub\\New.txt", "n", 1, 12345u);
  // Looked up in a third spelling, so the path found below can come only from what was stored:
  // "C:\App\Sub" from the folder and "New.txt" from the save.
  const auto saved = fs.Find(u"C:\\App\\Sub\\new.TXT");
  // The lines after this one read through the result, so the test must stop here if the file was
  // not found.
  ASSERT_TRUE(saved);
  EXPECT_EQ(ToUtf8(saved->path), "C:\\App\\Sub\\New.txt");
  EXPECT_EQ(saved->lastWriteTime, 12345u);
  // Rewriting keeps the name's spelling and replaces the content and the time.
  fs.SaveToFile(u"C:\\APP\\SUB\\NEW.TXT", "", 0, std::nullopt);
  EXPECT_EQ(ToUtf8(fs.Find(u"C:\\App\\Sub\\New.txt")->path), "C:\\App\\Sub\\New.txt");
  // Saving zero bytes leaves the file in place with no content; it does not remove it.
  EXPECT_EQ(fs.Find(u"C:\\App\\Sub\\New.txt")->bytes, "");
  // A save without a time clears the stored one: the 12345 of the first save must not survive the
  // rewrite.
  EXPECT_FALSE(fs.Find(u"C:\\App\\Sub\\New.txt")->lastWriteTime);
}

// What the install code does with it: a protected install root made level by level, links found
// on the way, requests to delete at reboot, and the settings file through the INI layer.
TEST(MemoryFileSystem, KeepsWhatTheInstallLeaves) {
  MemoryFileSystem fs;
  Fill(fs);
  // The return value is the topmost folder that had to be made. C:\Program Files is there from
  // Fill, so Ostravin is the first missing level and is created protected, and Data follows below
  // it as a plain folder.
  EXPECT_EQ(ToUtf8(MakeProtectedDirEx(u"C:\\Program Files\\Ostravin\\Data", fs)), "C:\\Program Files\\Ostravin");
  EXPECT_TRUE(fs.Find(u"C:\\Program Files\\Ostravin")->protectedDir);
  EXPECT_FALSE(fs.Find(u"C:\\Program Files\\Ostravin\\Data")->protectedDir) << "inherits its protection";
  EXPECT_FALSE(fs.Find(u"C:\\Program Files")->protectedDir) << "existed before";
  // The walk starts below the base and stops at the first link, so the result is the link's own
  // path. The "x\y.txt" behind it need not exist.
  EXPECT_EQ(ToUtf8(FirstLinkBelow(u"C:\\App\\", u"C:\\App\\Linked\\x\\y.txt", fs)), "C:\\App\\Linked");

  fs.ScheduleDeleteAtReboot(u"C:\\App\\a.txt");
  // This file was never there. The request is recorded without looking for it, and the list keeps
  // the order in which the requests came.
  fs.ScheduleDeleteAtReboot(u"C:\\Gone.tmp");
  EXPECT_EQ(fs.RebootDeletes(), (std::vector<std::u16string>{u"C:\\App\\a.txt", u"C:\\Gone.tmp"}));
  EXPECT_TRUE(fs.FileExists(u"C:\\App\\a.txt")) << "deleted only at the restart";

  // The INI layer writes text in the host's ANSI code page, so that page is fixed before the file
  // is opened. The bytes expected below hold for code page 936 only.
  SetHostAnsiCodePage(kCodePageGbk);
  // The folder Data exists because MakeProtectedDirEx made it above; the write below needs it.
  const auto ini = fs.OpenIniFile(u"C:\\Program Files\\Ostravin\\Data\\User.dat");
  EXPECT_FALSE(fs.FileExists(u"C:\\Program Files\\Ostravin\\Data\\User.dat")) << "opening touches no file";
  ini->WriteString(u"S", u"K", u"\u4E2D");
  // The first write creates the file with its section line, the key and CR LF line ends. U+4E2D
  // becomes the two bytes D6 D0 in GBK.
  EXPECT_EQ(*fs.ReadFile(u"C:\\Program Files\\Ostravin\\Data\\User.dat"), "[S]\r\nK=\xD6\xD0\r\n");
  // Section and key are asked for in lower case, so this checks matching without case along with
  // decoding the two bytes back to one character.
  EXPECT_EQ(ini->ReadString(u"s", u"k", u""), u"\u4E2D");
  // A missing parent folder is not made by the INI layer either; the caller gets an IniWriteError.
  EXPECT_THROW(fs.OpenIniFile(u"C:\\None\\User.dat")->WriteString(u"S", u"K", u"V"), IniWriteError);
}

// A file written in pieces exists from its create on and takes its bytes as they come; past the
// limit given, only its size is kept (plan's product files), and reading it is refused.
TEST(MemoryFileSystem, WriterKeepsBytesUpToItsLimit) {
  // The limit is 8 bytes, and the rows write 3 + 5 = 8 and 6 + 3 = 9, one on each side of it.
  // Exactly 8 is still kept in full.
  MemoryFileSystem fs(8);
  Fill(fs);
  const struct {
    const char* what;
    std::u16string path;
    // In the second row the first piece alone would fit; it is the second that goes past the
    // limit, so bytes already kept must be given up as well.
    std::vector<std::string> pieces;
    std::string read;  // what ReadFile gives; empty: refused
    // Counts every byte written, whether it was kept or not.
    uint64_t size;
  } cases[] = {
      {"within the limit, over an old file", u"C:\\App\\a.txt", {"abc", "defgh"}, "abcdefgh", 8},
      {"past the limit", u"C:\\App\\big.bin", {"abcdef", "ghi"}, "", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OsValue<std::unique_ptr<IFileWriter>> writer = fs.CreateFileWriter(c.path);
    ASSERT_TRUE(writer.ok());
    // Asked before the first Write: creating the writer is what makes the file, not the first
    // bytes or Close.
    EXPECT_TRUE(fs.FileExists(c.path)) << "created at once";
    for (const std::string& piece : c.pieces) ASSERT_TRUE((*writer)->Write(piece.data(), piece.size()).ok());
    (*writer)->SetLastWriteTime(42);
    // Size and time are read only after Close, when the writer has handed over everything.
    ASSERT_TRUE((*writer)->Close().ok());
    // In the first row the new 8 bytes replace the 5 of "alpha". A writer that appended would give
    // 13.
    EXPECT_EQ(fs.Find(c.path)->size, c.size);
    EXPECT_EQ(fs.Find(c.path)->lastWriteTime, std::optional<uint64_t>(42));
    // The refusal is a code of its own, not "file not found": the file exists and has its size,
    // only its bytes are gone.
    if (c.read.empty()) EXPECT_EQ(fs.ReadFile(c.path).error().code, kErrorNotSupported);
    else EXPECT_EQ(*fs.ReadFile(c.path), c.read);
  }
  // Creating a writer returns its error as a value, where SaveToFile throws; the codes for a
  // missing folder and for an existing folder are the same in both.
  EXPECT_EQ(fs.CreateFileWriter(u"C:\\None\\x.txt").error().code, kErrorPathNotFound);
  EXPECT_EQ(fs.CreateFileWriter(u"C:\\App\\Sub").error().code, kErrorAccessDenied);
}

TEST(MemoryFileSystem, SetUpRefusesPathsThatNameNothing) {
  // Fill is left out on purpose of the last check: the tree must start empty.
  MemoryFileSystem fs;
  // The setup calls have no result to return, so they throw. The three paths are a relative one, a
  // bare drive root, which can only be a folder, and a network path, which this file system does
  // not hold.
  EXPECT_THROW(fs.AddFile(u"relative.txt", ""), std::invalid_argument);
  EXPECT_THROW(fs.AddFile(u"C:\\", ""), std::invalid_argument);
  EXPECT_THROW(fs.AddLink(u"\\\\server\\share\\x"), std::invalid_argument);
  // A refused call leaves nothing behind, not even a parent folder made on the way.
  EXPECT_TRUE(fs.Entries().empty());
}

}  // namespace
}  // namespace setup
