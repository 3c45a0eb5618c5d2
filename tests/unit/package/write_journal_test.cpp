// The journal of an extraction run: a rollback puts every earlier file back and removes what the
// run added, in an order that works for a path written twice and for nested folders, and reports
// what it could not undo; a commit drops the kept-aside files.
#include "package/write_journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/memory_filesystem.h"
#include "platform/paths.h"

namespace setup {
namespace {

// The changes of a run, made as the worker makes them, each noted in the journal.
struct JournaledRun {
  MemoryFileSystem fs;
  WriteJournal journal;

  // Noted only once the folder exists; a failed ASSERT leaves just this helper, so the journal
  // never lists a folder that was not created.
  void Folder(const std::u16string& path) {
    ASSERT_TRUE(fs.CreateDir(path).ok());
    journal.FolderAdded(path);
  }
  void Add(const std::u16string& path, const std::string& bytes) {
    fs.SaveToFile(path, bytes.data(), bytes.size(), std::nullopt);
    journal.FileAdded(path);
  }
  // The old file must be moved aside before the write, or its bytes would be lost; the name
  // MoveAside chose goes into the journal, as rollback needs it to move the file back.
  void Replace(const std::u16string& path, const std::string& bytes) {
    const OsValue<std::u16string> aside = MoveAside(path, fs);
    ASSERT_TRUE(aside.ok());
    fs.SaveToFile(path, bytes.data(), bytes.size(), std::nullopt);
    journal.FileReplaced(path, *aside);
  }
};

// Every entry as "path" (folders with a trailing backslash) or "path=bytes".
std::vector<std::string> Tree(const MemoryFileSystem& fs) {
  std::vector<std::string> out;
  for (const auto& e : fs.Entries()) out.push_back(ToUtf8(e.path) + (e.folder ? "\\" : "=" + e.bytes));
  return out;
}

TEST(WriteJournalTest, RollbackPutsTheEarlierStateBackAndReportsWhatItCouldNot) {
  struct Case {
    const char* what;
    std::function<void(JournaledRun&)> changes;  // on C:\App holding a.txt "old"
    std::vector<std::string> after;
    std::vector<WriteJournal::Failure> failures;
  };
  const std::vector<std::string> before = {"C:\\App\\", "C:\\App\\a.txt=old"};
  const std::vector<Case> cases = {
      {"replace, add, nested folders added: all undone",
       [](JournaledRun& r) {
         // Undoing this needs the reverse order: n.txt goes first, then Deep, then New, since a
         // folder must be empty to be removed.
         r.Folder(u"C:\\App\\New");
         r.Folder(u"C:\\App\\New\\Deep");
         r.Add(u"C:\\App\\New\\Deep\\n.txt", "n");
         r.Replace(u"C:\\App\\a.txt", "new");
         r.Add(u"C:\\App\\b.txt", "b");
       },
       before,
       {}},
      {"one path replaced twice: each state put back, newest first",
       [](JournaledRun& r) {
         // The first call keeps "old" aside, the second "v1". Undone newest first, v1 replaces v2
         // and then old replaces v1; the other order would end with v1.
         r.Replace(u"C:\\App\\a.txt", "v1");
         r.Replace(u"C:\\App\\a.txt", "v2");
       },
       before,
       {}},
      {"added, then written again in the same run: gone",
       [](JournaledRun& r) {
         // Rollback first puts v1 back over v2, then deletes it, because the path did not exist
         // before the run.
         r.Add(u"C:\\App\\b.txt", "v1");
         r.Replace(u"C:\\App\\b.txt", "v2");
       },
       before,
       {}},
      {"a replace whose move over the old name failed: the earlier file comes back",
       [](JournaledRun& r) {
         // Nothing is written to a.txt after the move, so rollback finds no file at that name. The
         // journal entry spells out a.txt.tmp, the name MoveAside is expected to pick here.
         ASSERT_TRUE(MoveAside(u"C:\\App\\a.txt", r.fs).ok());
         r.journal.FileReplaced(u"C:\\App\\a.txt", u"C:\\App\\a.txt.tmp");
       },
       before,
       {}},
      {"a kept-aside file that somebody deleted: reported, the rest still undone",
       [](JournaledRun& r) {
         r.Replace(u"C:\\App\\a.txt", "new");
         r.Add(u"C:\\App\\b.txt", "b");
         // The new a.txt is removed although the old one cannot return, so only the folder is
         // left.
         ASSERT_TRUE(r.fs.DeleteFile(u"C:\\App\\a.txt.tmp").ok());
       },
       {"C:\\App\\"},
       {{u"C:\\App\\a.txt.tmp", OsResult{kErrorFileNotFound}}}},
      {"an added folder that now holds somebody's file: kept with it, reported",
       [](JournaledRun& r) {
         r.Folder(u"C:\\App\\New");
         r.Add(u"C:\\App\\New\\n.txt", "n");
         // Added straight to the file system, past the journal, so rollback does not know this
         // file and cannot empty New.
         r.fs.AddFile(u"C:\\App\\New\\theirs.txt", "theirs");
       },
       {"C:\\App\\", "C:\\App\\a.txt=old", "C:\\App\\New\\", "C:\\App\\New\\theirs.txt=theirs"},
       {{u"C:\\App\\New", OsResult{kErrorDirNotEmpty}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    JournaledRun run;
    // Not journaled, so C:\App itself outlasts each rollback.
    run.fs.AddFile(u"C:\\App\\a.txt", "old");
    c.changes(run);
    EXPECT_EQ(run.journal.Rollback(run.fs), c.failures);
    EXPECT_EQ(Tree(run.fs), c.after);
    // The journal is emptied even when some steps failed; those are reported once and not tried
    // again.
    EXPECT_TRUE(run.journal.Empty());
    EXPECT_TRUE(run.journal.Rollback(run.fs).empty()) << "a second rollback has nothing to undo";
  }
}

TEST(WriteJournalTest, CommitDeletesOnlyTheKeptAsideFiles) {
  JournaledRun run;
  run.fs.AddFile(u"C:\\App\\a.txt", "old");
  run.Folder(u"C:\\App\\New");
  run.Add(u"C:\\App\\New\\n.txt", "n");
  run.Replace(u"C:\\App\\a.txt", "v1");
  // Two files are now kept aside, holding "old" and "v1"; the commit must delete both and leave
  // v2.
  run.Replace(u"C:\\App\\a.txt", "v2");
  EXPECT_FALSE(run.journal.Commit(run.fs)) << "nothing was in use";
  const std::vector<std::string> installed = {"C:\\App\\", "C:\\App\\a.txt=v2", "C:\\App\\New\\",
                                              "C:\\App\\New\\n.txt=n"};
  EXPECT_EQ(Tree(run.fs), installed);
  EXPECT_TRUE(run.fs.RebootDeletes().empty());
  EXPECT_TRUE(run.journal.Rollback(run.fs).empty());
  EXPECT_EQ(Tree(run.fs), installed) << "a committed run is not undone";
}

}  // namespace
}  // namespace setup
