#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "package/decode_thread.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/libraries_host.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_folders_host.h"
#include "platform/shell_links_host.h"
#include "session/install_session.h"
#include "test_package.h"

namespace setup {
namespace {

using testpkg::BuildArchive;
using testpkg::BuildPackage;
using testpkg::PatchRecord;
using testpkg::TestFile;
namespace fs = std::filesystem;

// Records what the main window would show, checking that it is shown on the main thread; the
// result arrives as one atomic store, the last thing the worker does with the view, after the
// handed-back stream.
class RecordingView : public IDecodeView {
 public:
  std::vector<std::u16string> statuses;
  std::vector<int32_t> progress;
  std::atomic<int32_t> shown{-1};   // the last progress shown, for the worker's side to wait on
  std::atomic<int> offMainThread{0};
  std::unique_ptr<IPackageBytes> handedBack;
  std::atomic<int32_t> result{-1};  // the code's number once posted

  void Reset() {
    statuses.clear();
    progress.clear();
    shown = -1;
    offMainThread = 0;
    handedBack.reset();
    result = -1;
  }

  void ShowStatus(const std::u16string& status) override {
    if (!IsMainThread()) ++offMainThread;
    statuses.push_back(status);
  }
  void ShowProgress(int32_t p) override {
    if (!IsMainThread()) ++offMainThread;
    progress.push_back(p);
    shown = p;
  }
  void PostResult(DecodeResult r) override {
    handedBack = std::move(r.ResStream);
    result = static_cast<int32_t>(r.code);
  }
};

// The host file system with files that behave as if in use, with the codes Windows gives:
// `undeletable` paths refuse deletion (a running program: ERROR_ACCESS_DENIED; it can still be
// moved, and stays in use under its new name), `held` paths refuse deletion, moving and writing
// (ERROR_SHARING_VIOLATION). A save to a path in `full` (or to a new name of it) writes half its
// bytes and fails as a full disk does.
class InUseFileSystem : public IFileSystem {
 public:
  std::set<std::u16string> undeletable, held, full;
  std::vector<std::u16string> scheduled;
  std::vector<std::u16string> protectedDirs;  // every CreateProtectedDir, in order
  std::function<void()> onProtectedDir;

  bool FileExists(const std::u16string& p) override { return real().FileExists(p); }
  bool DirectoryExists(const std::u16string& p) override { return real().DirectoryExists(p); }
  OsResult CreateDir(const std::u16string& p) override { return real().CreateDir(p); }
  OsResult CreateProtectedDir(const std::u16string& p) override {
    protectedDirs.push_back(p);
    if (onProtectedDir) onProtectedDir();
    return real().CreateProtectedDir(p);
  }
  OsResult DeleteFile(const std::u16string& p) override {
    if (held.count(p)) return FailedWith(kErrorSharingViolation);
    if (undeletable.count(p)) return FailedWith(kErrorAccessDenied);
    return real().DeleteFile(p);
  }
  OsResult RemoveDir(const std::u16string& p) override { return real().RemoveDir(p); }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    if (held.count(from)) return FailedWith(kErrorSharingViolation);
    const OsResult moved = real().MoveFile(from, to);
    if (moved.ok() && undeletable.count(from)) undeletable.insert(to);
    return moved;
  }
  OsResult ScheduleDeleteAtReboot(const std::u16string& path) override {
    scheduled.push_back(path);
    return kOsSuccess;
  }
  void SaveToFile(const std::u16string& p, const void* data, size_t size, std::optional<uint64_t> t) override {
    if (held.count(p)) throw OsError("cannot create file", FailedWith(kErrorSharingViolation));
    for (const std::u16string& f : full)
      if (p.starts_with(f)) {
        real().SaveToFile(p, data, size / 2, t);
        throw OsError("disk full", FailedWith(kErrorDiskFull));
      }
    real().SaveToFile(p, data, size, t);
  }
  OsValue<std::string> ReadFile(const std::u16string& p) override { return real().ReadFile(p); }
  bool IsAbsolutePath(const std::u16string& p) override { return real().IsAbsolutePath(p); }
  bool IsLink(const std::u16string& p) override { return real().IsLink(p); }

 private:
  static IFileSystem& real() { return SystemFileSystem(); }
};

// The host file system, counting the calls on paths below `under` by kind, and the saves that
// came without a time.
class CountingFileSystem : public IFileSystem {
 public:
  std::u16string under;  // a folder, without a trailing backslash
  std::map<std::string, int> calls;
  int untimedSaves = 0;

  bool FileExists(const std::u16string& p) override { return Count("FileExists", p), real().FileExists(p); }
  bool DirectoryExists(const std::u16string& p) override {
    return Count("DirectoryExists", p), real().DirectoryExists(p);
  }
  OsResult CreateDir(const std::u16string& p) override { return Count("CreateDir", p), real().CreateDir(p); }
  OsResult CreateProtectedDir(const std::u16string& p) override { return real().CreateProtectedDir(p); }
  OsResult DeleteFile(const std::u16string& p) override { return Count("DeleteFile", p), real().DeleteFile(p); }
  OsResult RemoveDir(const std::u16string& p) override { return Count("RemoveDir", p), real().RemoveDir(p); }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    return Count("MoveFile", from), real().MoveFile(from, to);
  }
  OsResult ScheduleDeleteAtReboot(const std::u16string& p) override { return real().ScheduleDeleteAtReboot(p); }
  void SaveToFile(const std::u16string& p, const void* data, size_t size, std::optional<uint64_t> t) override {
    Count("SaveToFile", p);
    if (!t) ++untimedSaves;
    real().SaveToFile(p, data, size, t);
  }
  OsValue<std::string> ReadFile(const std::u16string& p) override { return real().ReadFile(p); }
  bool IsAbsolutePath(const std::u16string& p) override { return real().IsAbsolutePath(p); }
  bool IsLink(const std::u16string& p) override { return Count("IsLink", p), real().IsLink(p); }

 private:
  void Count(const char* kind, const std::u16string& p) {
    if (p.size() > under.size() && p.compare(0, under.size() + 1, under + u"\\") == 0) ++calls[kind];
  }
  static IFileSystem& real() { return SystemFileSystem(); }
};

std::u16string WinPath(const fs::path& p) {
  std::u16string s = FromUtf8(p.string());
  for (auto& c : s)
    if (c == u'/') c = u'\\';
  return s;
}

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records the worker's pauses instead of making them; `onSleep` (when set) runs on the worker in
// each, with the number of pauses before it.
class PauseClock : public IClock {
 public:
  LocalTime Now() override { return {}; }
  void Sleep(uint32_t ms) override {
    if (onSleep) onSleep(slept.size());
    slept.push_back(ms);
  }
  std::vector<uint32_t> slept;  // written by the worker, read after its result
  std::function<void(size_t)> onSleep;
};

// True when `shown` is `reported` with some values left out, in the same order.
template <typename T>
bool IsInOrderSubset(const std::vector<T>& shown, const std::vector<T>& reported) {
  size_t at = 0;
  for (const T& value : shown) {
    while (at < reported.size() && !(reported[at] == value)) ++at;
    if (at == reported.size()) return false;
    ++at;
  }
  return true;
}

class DecodeThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostAnsiCodePage(936);
    InitSynchronize();
    session = std::make_unique<InstallSession>();
    view_.Reset();
    char tmpl[] = "/tmp/worker-test.XXXXXX";
    root_ = mkdtemp(tmpl);
    session->InstallPath = WinPath(root_ / "Soft") + u"\\";
    folders_.folders[kCsidlProgramFilesCommon] = ToUtf8(WinPath(root_ / "Common Files"));
    folders_.folders[kCsidlWindows] = ToUtf8(WinPath(root_ / "Windows"));
    clock_.slept.clear();
    clock_.onSleep = nullptr;
    session->FileList = std::make_unique<TStringList>();
    session->CmdList = std::make_unique<TStringList>();
  }
  void TearDown() override {
    folders_.folders.clear();
    fs::remove_all(root_);
  }

  // Holds `package` in memory, lends it to one worker working on `files`, pumps synchronised
  // calls until the worker posts, shows what it queued before that (as the main window does on
  // the result), and puts the handed-back stream into the session's ResStream.
  PackageResult Run(const std::string& package, IFileSystem& files = SystemFileSystem()) {
    return Run(std::make_unique<TMemoryPackageBytes>(package.data(), package.size()), files);
  }
  PackageResult Run(std::unique_ptr<IPackageBytes> stream, IFileSystem& files = SystemFileSystem()) {
    const IPackageBytes* lent = stream.get();
    const Seams seams{files, registry_, folders_, processes_, links_, libraries_, clock_};
    new TDecodeThread(*session, std::move(stream), view_, seams);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (view_.result == -1 && std::chrono::steady_clock::now() < deadline) CheckSynchronize(20);
    CheckSynchronize();
    EXPECT_EQ(view_.offMainThread, 0) << "the view is shown on the main thread only";
    EXPECT_EQ(view_.handedBack.get(), lent) << "the lent stream comes back with the result";
    session->ResStream = std::move(view_.handedBack);
    return static_cast<PackageResult>(view_.result.load());
  }

  std::vector<std::u16string> Lines(const TStringList& list) { return list.Lines(); }
  // Every regular file under the temp root, relative to it.
  std::set<std::string> FilesOnDisk() {
    std::set<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      if (e.is_regular_file()) out.insert(fs::relative(e.path(), root_).string());
    return out;
  }

  std::unique_ptr<InstallSession> session;  // a fresh one for every case
  fs::path root_;
  RecordingView view_;
  HostRegistry registry_;
  HostShellFolders folders_;
  HostProcesses processes_;
  HostShellLinks links_;
  HostLibraries libraries_;
  PauseClock clock_;
};

constexpr uint64_t kJan2020 = kFileTimeUnixEpoch + 1577836800ULL * kFileTimeTicksPerSecond;

TEST_F(DecodeThreadTest, InstallsEveryFileWithItsTimeAndReportsEachStep) {
  const std::vector<TestFile> files = {
      {"$InstallDir\\a.txt", "alpha", kJan2020},
      {"$InstallDir\\deep\\er\\still\\b.bin", std::string("\0\1\2", 3), kJan2020 + 12345670},
      {"$Common Files\\Corbelwick\\c.dll", "", kJan2020 + 2 * kFileTimeTicksPerSecond},
      {"$Windows\\w.dll", std::string(100000, 'w'), kJan2020 + 3 * kFileTimeTicksPerSecond},
  };
  const std::string archive = BuildArchive(files, "RegKey\r\nShortCut\r\n");
  // The shipped pause gives the main thread time to show each file: here each pause waits until
  // the main thread has shown the progress of the file before it (31, 54, 77; 100 before the result).
  const std::vector<int32_t> perFile = {31, 54, 77, 100};
  clock_.onSleep = [&](size_t pause) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (view_.shown != perFile[pause] && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  ASSERT_EQ(Run(BuildPackage(archive, 4)), PKG_DONE);

  const std::vector<std::u16string> paths = {
      session->InstallPath + u"a.txt", session->InstallPath + u"deep\\er\\still\\b.bin",
      WinPath(root_ / "Common Files") + u"\\Corbelwick\\c.dll", WinPath(root_ / "Windows") + u"\\w.dll"};
  // Before the first pause the main thread may be behind: 3 and 8, and the unpacking status, may
  // be skipped, never reordered; from there on every file is shown.
  const std::vector<int32_t> reported = {3, 8, 31, 54, 77, 100};
  EXPECT_TRUE(IsInOrderSubset(view_.progress, reported)) << ::testing::PrintToString(view_.progress);
  ASSERT_GE(view_.progress.size(), perFile.size());
  EXPECT_EQ(std::vector<int32_t>(view_.progress.end() - 4, view_.progress.end()), perFile);
  std::vector<std::u16string> statuses = {u"正在解压数据请稍候..."};
  for (const auto& p : paths) statuses.push_back(u"处理文件: " + p);
  EXPECT_TRUE(IsInOrderSubset(view_.statuses, statuses));
  ASSERT_GE(view_.statuses.size(), paths.size());
  EXPECT_EQ(std::vector<std::u16string>(view_.statuses.end() - 4, view_.statuses.end()),
            std::vector<std::u16string>(statuses.begin() + 1, statuses.end()));
  std::vector<std::u16string> listed = {u"[Files]"};
  listed.insert(listed.end(), paths.begin(), paths.end());
  EXPECT_EQ(Lines(*session->FileList), listed);
  EXPECT_EQ(Lines(*session->CmdList), (std::vector<std::u16string>{u"RegKey", u"ShortCut"}));
  EXPECT_EQ(session->ResStream->Size(), 0u);
  EXPECT_FALSE(session->bRestart);
  // The pause is the build setting's, as this test was configured (not the worker's own constant).
  EXPECT_EQ(clock_.slept, std::vector<uint32_t>(4, SETUP_EXTRACT_PAUSE_MS))
      << "a pause after each file but the last, and one before the result";

  for (size_t i = 0; i < files.size(); ++i) {
    std::string host = ToUtf8(paths[i]);
    for (auto& c : host)
      if (c == '\\') c = '/';
    EXPECT_EQ(ReadAll(host), files[i].data) << host;
    struct stat st;
    ASSERT_EQ(stat(host.c_str(), &st), 0) << host;
    const uint64_t ticks = (files[i].lastWriteTime - kFileTimeUnixEpoch);
    EXPECT_EQ(st.st_mtim.tv_sec, static_cast<time_t>(ticks / kFileTimeTicksPerSecond)) << host;
    EXPECT_EQ(st.st_mtim.tv_nsec, static_cast<long>(ticks % kFileTimeTicksPerSecond) * 100) << host;
  }
}

TEST_F(DecodeThreadTest, CreatesTheTopmostMissingFolderOfTheInstallRootProtected) {
  struct Case {
    const char* what;
    std::vector<std::string> existing;  // folders under the temp root before the run
    std::string protectedFolder;        // under the temp root; empty: none
  };
  const std::vector<Case> cases = {
      {"nothing exists: the top folder the setup creates", {}, "Apps"},
      {"the parent exists: the install folder itself", {"Apps"}, "Apps/Soft"},
      {"an earlier installation's folder is left as it is", {"Apps/Soft"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    session->InstallPath = WinPath(root_ / "Apps" / "Soft") + u"\\";
    for (const std::string& folder : c.existing) fs::create_directories(root_ / folder);
    InUseFileSystem recorder;
    // A file deeper in the install folder and one elsewhere: neither folder is protected itself.
    const std::vector<TestFile> files = {{"$InstallDir\\Data\\a.txt", "a"},
                                         {"$Common Files\\Corbelwick\\c.txt", "c"}};
    ASSERT_EQ(Run(BuildPackage(BuildArchive(files, ""), 2), recorder), PKG_DONE);
    const std::vector<std::u16string> expected =
        c.protectedFolder.empty() ? std::vector<std::u16string>{}
                                  : std::vector<std::u16string>{WinPath(root_ / c.protectedFolder)};
    EXPECT_EQ(recorder.protectedDirs, expected);
    EXPECT_EQ(ReadAll(root_ / "Apps" / "Soft" / "Data" / "a.txt"), "a");
    EXPECT_EQ(ReadAll(root_ / "Common Files" / "Corbelwick" / "c.txt"), "c");
  }
}

// Below the folder the run created protected, each file costs its one save (bytes and time in
// one open) under a new name, its rename, and the creation of folders not yet made; a path
// written twice looks for the first copy and for a free new name as before. Under an install
// folder that already existed, every file keeps its checks.
TEST_F(DecodeThreadTest, FilesBelowTheFolderTheRunCreatedSkipTheChecks) {
  const std::vector<TestFile> records = {
      {"$InstallDir\\a.txt", "a1", kJan2020},
      {"$InstallDir\\sub\\b.txt", "b", kJan2020},
      {"$InstallDir\\sub\\deeper\\c.txt", "c", kJan2020},
      {"$InstallDir\\sub\\d.txt", "d", kJan2020},
      {"$InstallDir\\a.txt", "a2", kJan2020},  // the same file again
  };
  struct Case {
    const char* what;
    bool rootExisted;
    std::map<std::string, int> calls;  // below the temp root's "Apps"
  };
  const std::vector<Case> cases = {
      // MakeProtectedDirEx looks at "Soft" once and creates it; then "sub" and "deeper" are
      // created without a look; only the second "a.txt" and its new name are looked for: the
      // first copy is moved aside, the new one renamed over it, the aside one deleted at the end.
      {"fresh",
       false,
       {{"DirectoryExists", 2},
        {"CreateDir", 3},
        {"FileExists", 2},
        {"SaveToFile", 5},
        {"MoveFile", 6},
        {"DeleteFile", 1}}},
      {"the install folder existed", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    session->InstallPath = WinPath(root_ / "Apps" / "Soft") + u"\\";
    if (c.rootExisted) fs::create_directories(root_ / "Apps" / "Soft");
    CountingFileSystem files;
    files.under = WinPath(root_ / "Apps");
    ASSERT_EQ(Run(BuildPackage(BuildArchive(records, ""), 5), files), PKG_DONE);
    EXPECT_EQ(files.untimedSaves, 0);
    if (c.rootExisted) {
      EXPECT_GE(files.calls["IsLink"], 5) << "each file's way is looked at";
      EXPECT_EQ(files.calls["FileExists"], 10) << "each file and its new name";
      EXPECT_EQ(files.calls["SaveToFile"], 5);
    } else {
      EXPECT_EQ(files.calls, c.calls);
    }
    EXPECT_EQ(ReadAll(root_ / "Apps" / "Soft" / "a.txt"), "a2");
    EXPECT_EQ(ReadAll(root_ / "Apps" / "Soft" / "sub" / "deeper" / "c.txt"), "c");
    EXPECT_EQ(ReadAll(root_ / "Apps" / "Soft" / "sub" / "d.txt"), "d");
  }
}

// A main thread that shows nothing while the worker runs does not hold it up: the worker ends and
// posts its result; the one delivery it queued then shows the last status and 100 only.
// A made setup's stored pause (make-setup --pause-ms, read at start into the session) replaces
// the build's, 0 included.
TEST_F(DecodeThreadTest, ThePauseTheSetupCarriesReplacesTheBuildsOwn) {
  const std::string archive =
      BuildArchive({{"$InstallDir\\a.txt", "a", kJan2020}, {"$InstallDir\\b.txt", "b", kJan2020}}, "");
  for (const uint32_t stored : {0u, 250u}) {
    SCOPED_TRACE(stored);
    session = std::make_unique<InstallSession>();
    session->InstallPath = WinPath(root_ / ("Soft" + std::to_string(stored))) + u"\\";
    session->FileList = std::make_unique<TStringList>();
    session->CmdList = std::make_unique<TStringList>();
    session->ExtractPauseMs = stored;
    view_.Reset();
    clock_.slept.clear();
    ASSERT_EQ(Run(BuildPackage(archive, 2)), PKG_DONE);
    EXPECT_EQ(clock_.slept, std::vector<uint32_t>(2, stored));
  }
}

TEST_F(DecodeThreadTest, WorkerDoesNotWaitForTheMainThread) {
  const std::vector<TestFile> records = {{"$InstallDir\\1", "1"}, {"$InstallDir\\2", "2"}, {"$InstallDir\\3", "3"}};
  const std::string package = BuildPackage(BuildArchive(records, ""), 3);
  auto stream = std::make_unique<TMemoryPackageBytes>(package.data(), package.size());
  const Seams seams{SystemFileSystem(), registry_, folders_, processes_, links_, libraries_, clock_};
  new TDecodeThread(*session, std::move(stream), view_, seams);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (view_.result == -1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(view_.result, static_cast<int32_t>(PKG_DONE)) << "the worker waited for the main thread";
  EXPECT_TRUE(view_.statuses.empty());
  EXPECT_TRUE(view_.progress.empty());
  EXPECT_EQ(FilesOnDisk(), (std::set<std::string>{"Soft/1", "Soft/2", "Soft/3"}));

  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(view_.statuses, std::vector<std::u16string>{u"处理文件: " + session->InstallPath + u"3"});
  EXPECT_EQ(view_.progress, std::vector<int32_t>{100});
  EXPECT_EQ(view_.offMainThread, 0);
  EXPECT_FALSE(CheckSynchronize()) << "one delivery for the whole run";
  session->ResStream = std::move(view_.handedBack);
}

// Every file or folder under the temp root with its bytes ("path=bytes", folders "path/").
std::set<std::string> TreeOf(const fs::path& root) {
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(e.path(), root).string();
    out.insert(e.is_directory() ? name + "/" : name + "=" + ReadAll(e.path()));
  }
  return out;
}

// A file that cannot be written ends the run, whatever the cause, naming the file and the error;
// everything the run did before is undone: an upgrade leaves the earlier files as they were, a
// fresh install leaves nothing, and no new or aside name is left behind.
TEST_F(DecodeThreadTest, AFileThatCannotBeWrittenFailsTheRunWhichIsUndone) {
  struct Case {
    const char* what;
    bool upgrade;         // an earlier installation in "Soft"
    std::string name;     // the third file's record name
    // The obstacle, given the install folder on disk and as the worker names it.
    std::function<void(InUseFileSystem&, const fs::path& at, const std::u16string& soft)> cause;
    std::string failedPath;  // below the install folder; empty: the record's name
    uint32_t code;
  };
  const std::vector<Case> cases = {
      {"held open: neither replaced nor moved aside", true, "$InstallDir\\keep\\k.txt",
       [](InUseFileSystem& f, const fs::path&, const std::u16string& soft) { f.held.insert(soft + u"keep\\k.txt"); }, "keep\\k.txt",
       kErrorSharingViolation},
      {"disk full half-way through a file", true, "$InstallDir\\big.bin",
       [](InUseFileSystem& f, const fs::path&, const std::u16string& soft) { f.full.insert(soft + u"big.bin"); }, "big.bin", kErrorDiskFull},
      {"a folder at the file's name", true, "$InstallDir\\dir",
       [](InUseFileSystem&, const fs::path& at, const std::u16string&) { fs::create_directories(at / "dir" / "inside"); }, "dir",
       kErrorAlreadyExists},
      {"an unknown folder macro: no target", true, "$Temp\\unknown.txt", nullptr, "", kErrorPathNotFound},
      {"fresh install, disk full", false, "$InstallDir\\big.bin",
       [](InUseFileSystem& f, const fs::path&, const std::u16string& soft) { f.full.insert(soft + u"big.bin"); }, "big.bin", kErrorDiskFull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    InUseFileSystem files;
    if (c.upgrade) {
      fs::create_directories(root_ / "Soft" / "keep");
      std::ofstream(root_ / "Soft" / "1.txt") << "old 1";
      std::ofstream(root_ / "Soft" / "keep" / "k.txt") << "old k";
    }
    if (c.cause) c.cause(files, root_ / "Soft", session->InstallPath);
    const std::set<std::string> before = TreeOf(root_);
    const std::vector<TestFile> records = {
        {"$InstallDir\\1.txt", "new 1"},
        {"$InstallDir\\sub\\deeper\\2.txt", "2"},
        {c.name, std::string(1000, 'x')},
        {"$InstallDir\\4.txt", "4"},
    };
    ASSERT_EQ(Run(BuildPackage(BuildArchive(records, ""), 4), files), PKG_WRITE_FAILED);
    ASSERT_TRUE(session->WriteFailure.has_value());
    EXPECT_EQ(session->WriteFailure->path,
              c.failedPath.empty() ? FromUtf8(c.name) : session->InstallPath + FromUtf8(c.failedPath));
    EXPECT_EQ(session->WriteFailure->result.code, c.code);
    EXPECT_TRUE(session->RestoreFailures.empty());
    EXPECT_EQ(TreeOf(root_), before);
    EXPECT_TRUE(files.scheduled.empty());
    EXPECT_FALSE(session->bRestart);
  }
}

TEST_F(DecodeThreadTest, FileInUseIsMovedAsideToAFreeNameAndDeletedAtRestart) {
  struct Case {
    const char* what;
    bool canMove;
    std::vector<std::string> taken;  // aside names already holding somebody's file
    std::string expectedTarget;
    std::string asideName;           // where the old file goes; empty: nowhere
  };
  const std::vector<Case> cases = {
      {"running program: moved aside, new file under the old name", true, {}, "new", "run.exe.tmp"},
      {"held open: neither moved nor written, the run fails, nothing scheduled", false, {}, "old", ""},
      {"\".tmp\" and \".tmp1\" taken: \".tmp2\", the others untouched", true, {"run.exe.tmp", "run.exe.tmp1"}, "new",
       "run.exe.tmp2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    InUseFileSystem inUse;
    const std::u16string target = session->InstallPath + u"run.exe";
    (c.canMove ? inUse.undeletable : inUse.held).insert(target);
    fs::create_directories(root_ / "Soft");
    std::ofstream(root_ / "Soft" / "run.exe") << "old";
    for (const std::string& name : c.taken) std::ofstream(root_ / "Soft" / name) << "somebody's";
    ASSERT_EQ(Run(BuildPackage(BuildArchive({{"$InstallDir\\run.exe", "new"}}, ""), 1), inUse),
              c.canMove ? PKG_DONE : PKG_WRITE_FAILED);
    EXPECT_EQ(ReadAll(root_ / "Soft" / "run.exe"), c.expectedTarget);
    for (const std::string& name : c.taken) EXPECT_EQ(ReadAll(root_ / "Soft" / name), "somebody's") << name;
    if (c.asideName.empty()) {
      EXPECT_FALSE(fs::exists(root_ / "Soft" / "run.exe.tmp"));
      EXPECT_TRUE(inUse.scheduled.empty()) << "only a moved file is deleted at restart";
      EXPECT_FALSE(session->bRestart);
    } else {
      EXPECT_EQ(ReadAll(root_ / "Soft" / c.asideName), "old");
      EXPECT_EQ(inUse.scheduled, std::vector<std::u16string>{session->InstallPath + FromUtf8(c.asideName)});
      EXPECT_TRUE(session->bRestart);
    }
    if (c.canMove) EXPECT_EQ(Lines(*session->FileList), (std::vector<std::u16string>{u"[Files]", target}));
  }
}

TEST_F(DecodeThreadTest, NothingIsWrittenThroughALinkInsideTheInstallFolder) {
  // "outside" holds somebody's files; links inside the install folder "Soft" lead there.
  const std::vector<TestFile> files = {
      {"$InstallDir\\Data\\User.dat", "new settings"},
      {"$InstallDir\\Data\\Cache\\c.bin", "new cache"},
      {"$InstallDir\\victim.dll", "new dll"},
      {"$InstallDir\\plain\\ok.txt", "ok"},
  };
  // A file whose way passes a link fails the run, which takes back the files written before it.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // below the temp root: link -> target
    std::string refused;  // the file that fails; empty: every file is written
  };
  const std::vector<Case> cases = {
      {"a linked folder", {{"Soft/Data", "outside"}}, "Data\\User.dat"},
      {"a linked folder two levels down", {{"Soft/Data/Cache", "outside"}}, "Data\\Cache\\c.bin"},
      {"a linked file", {{"Soft/victim.dll", "outside/victim.dll"}}, "victim.dll"},
      {"a dangling folder link", {{"Soft/Data", "outside/gone"}}, "Data\\User.dat"},
      {"the install folder itself is a link: the user's choice", {{"Soft", "outside"}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    fs::create_directories(root_ / "outside");
    std::ofstream(root_ / "outside" / "User.dat") << "theirs";
    std::ofstream(root_ / "outside" / "victim.dll") << "theirs";
    for (const auto& [link, target] : c.links) {
      fs::create_directories((root_ / link).parent_path());
      fs::create_symlink(root_ / target, root_ / link);
    }
    const bool installFolderLinked = c.links[0].first == "Soft";
    std::set<std::string> outsideBefore;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "outside")) outsideBefore.insert(e.path().string());

    const bool fails = !c.refused.empty();
    ASSERT_EQ(Run(BuildPackage(BuildArchive(files, ""), 4)), fails ? PKG_WRITE_FAILED : PKG_DONE);
    if (fails) {
      ASSERT_TRUE(session->WriteFailure.has_value());
      EXPECT_EQ(session->WriteFailure->path, session->InstallPath + FromUtf8(c.refused));
      EXPECT_EQ(session->WriteFailure->result.code, kErrorStoppedOnSymlink);
    }
    for (const auto& f : files) {
      std::string relative = f.name.substr(12);
      for (auto& ch : relative)
        if (ch == '\\') ch = '/';
      const bool written = !fails;
      const fs::path at = root_ / "Soft" / relative;
      if (written) {
        EXPECT_EQ(ReadAll(at), f.data) << relative;
      } else {
        EXPECT_NE(ReadAll(at), f.data) << relative << " went through a link";
      }
    }
    if (!installFolderLinked) {
      std::set<std::string> outsideAfter;
      for (const auto& e : fs::recursive_directory_iterator(root_ / "outside")) outsideAfter.insert(e.path().string());
      EXPECT_EQ(outsideAfter, outsideBefore) << "nothing created outside";
      EXPECT_EQ(ReadAll(root_ / "outside" / "User.dat"), "theirs");
      EXPECT_EQ(ReadAll(root_ / "outside" / "victim.dll"), "theirs");
      EXPECT_FALSE(fs::exists(root_ / "outside" / "gone"));
    }
  }
}

TEST_F(DecodeThreadTest, LoadsTheCommandListInEachEncoding) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::u16string> lines;
  };
  const std::vector<Case> cases = {
      {"empty list", "", {}},
      {"ANSI 936, CR LF", "CreateShortCut \xB0\xB2\xD7\xB0\r\nRun x\r\n", {u"CreateShortCut 安装", u"Run x"}},
      {"UTF-8 mark, CR alone and LF alone", "\xEF\xBB\xBF\xE5\xAE\x89\ra\nb", {u"安", u"a", u"b"}},
      {"UTF-16LE mark", std::string("\xFF\xFE" "a\0\r\0\n\0", 8), {u"a"}},
      {"UTF-16BE mark", std::string("\xFE\xFF\0b\0\r\0\n", 8), {u"b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    session->CmdList->Add(u"left over");
    ASSERT_EQ(Run(BuildPackage(BuildArchive({{"$InstallDir\\a", "a"}}, c.bytes), 1)), PKG_DONE);
    EXPECT_EQ(Lines(*session->CmdList), c.lines);
  }
}

TEST_F(DecodeThreadTest, StopThreadEndsTheLoopBeforeTheNextFile) {
  // The worker does not wait for the main thread, so the stop is set from the worker's side at a
  // known point, as a click would land there: when the install root is created, just before the
  // loop, or in the pause after the first file.
  // Either way the run is undone: the file written and the install folder it created go.
  struct Case {
    const char* what;
    bool beforeFirstFile;
  };
  const std::vector<Case> cases = {
      {"set before the first file", true},
      {"set after the first file", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    session->CmdList->Add(u"kept");
    InUseFileSystem files;
    if (c.beforeFirstFile) {
      files.onProtectedDir = [&] { session->StopThread = true; };
    } else {
      clock_.onSleep = [&](size_t pause) {
        if (pause == 0) session->StopThread = true;
      };
    }
    const auto records = std::vector<TestFile>{{"$InstallDir\\1", "1"}, {"$InstallDir\\2", "2"},
                                               {"$InstallDir\\3", "3"}, {"$InstallDir\\4", "4"}};
    ASSERT_EQ(Run(BuildPackage(BuildArchive(records, "cmd\r\n"), 4), files), PKG_STOPPED);
    EXPECT_EQ(TreeOf(root_), std::set<std::string>{});
    EXPECT_EQ(session->FileList->Count(), c.beforeFirstFile ? 1 : 2);
    EXPECT_EQ(Lines(*session->CmdList), std::vector<std::u16string>{u"kept"});
    EXPECT_GT(session->ResStream->Size(), 0u) << "a stopped run keeps the package";
  }
}

// The main window owns its worker and deletes it when it goes: the deletion must wait for the
// run (the worker's members and the session it writes into go right after), running the
// synchronised calls meanwhile, here on the main thread.
TEST_F(DecodeThreadTest, CallerOwnedWorkerIsWaitedForWhenDeleted) {
  clock_.onSleep = [&](size_t pause) {
    if (pause == 0) session->StopThread = true;  // after the first file, as a closing window asks
  };
  const auto files = std::vector<TestFile>{{"$InstallDir\\1", "1"}, {"$InstallDir\\2", "2"},
                                           {"$InstallDir\\3", "3"}, {"$InstallDir\\4", "4"}};
  const std::string package = BuildPackage(BuildArchive(files, ""), 4);
  auto stream = std::make_unique<TMemoryPackageBytes>(package.data(), package.size());
  const Seams seams{SystemFileSystem(), registry_, folders_, processes_, links_, libraries_, clock_};
  auto worker =
      std::make_unique<TDecodeThread>(*session, std::move(stream), view_, seams, TDecodeThread::Owner::Caller);
  worker.reset();
  EXPECT_EQ(view_.result, static_cast<int32_t>(PKG_STOPPED)) << "the run had ended before the deletion returned";
  EXPECT_EQ(TreeOf(root_), std::set<std::string>{}) << "and was undone";
}

TEST_F(DecodeThreadTest, HostileArchiveWritesNothingAndReportsADamagedPackage) {
  const std::vector<TestFile> two = {{"$InstallDir\\a", "AAAA"}, {"$InstallDir\\b", "BB"}};
  const std::string good = BuildArchive(two, "cmd\r\n");
  const uint32_t huge = 0xFFFFFFFFu, four = 4;
  struct Case {
    const char* what;
    std::string archive;
    uint32_t fileCount;
  };
  std::vector<Case> cases = {
      {"FileCount 0", good, 0},
      {"FileCount x 276 beyond the archive", good, 40},
      {"FileCount x 276 beyond 32 bits", good, 0x00EE0000},
  };
  auto patched = [&](uint32_t index, size_t field, const void* bytes, size_t size) {
    std::string a = good;
    PatchRecord(a, index, field, bytes, size);
    return a;
  };
  cases.push_back({"offset outside the archive", patched(1, 260, &huge, 4), 2});
  cases.push_back({"size outside the archive", patched(1, 264, &huge, 4), 2});
  {
    std::string a = patched(1, 260, &four, 4);
    PatchRecord(a, 1, 264, &huge, 4);
    cases.push_back({"offset + size overflows 32 bits", a, 2});
  }
  cases.push_back({"name without NUL", patched(1, 0, std::string(260, 'n').data(), 260), 2});
  cases.push_back({"name without backslash", patched(0, 0, "a.txt", 6), 2});

  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    session->FileList->Add(u"untouched");
    ASSERT_EQ(Run(BuildPackage(c.archive, c.fileCount)), PKG_BAD_SIZE);
    EXPECT_EQ(FilesOnDisk(), std::set<std::string>{});
    EXPECT_EQ(Lines(*session->FileList), std::vector<std::u16string>{u"untouched"});
    EXPECT_EQ(view_.progress, std::vector<int32_t>{3});
  }
}

TEST_F(DecodeThreadTest, PackageFailuresEndTheRunBeforeAnyFile) {
  std::string flipped = BuildPackage(BuildArchive({{"$InstallDir\\a", "a"}}, ""), 1);
  flipped.back() ^= 1;
  struct Case {
    const char* what;
    std::string package;
    PackageResult code;
  };
  const std::vector<Case> cases = {
      {"digest mismatch", flipped, PKG_BAD_DIGEST},
      {"not a package", "short", PKG_BAD_HEADER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    EXPECT_EQ(Run(c.package), c.code);
    EXPECT_TRUE(view_.progress.empty());
    EXPECT_EQ(FilesOnDisk(), std::set<std::string>{});
  }
}

// Files are written as the stream decodes: a stream that verifies but ends early (a faulty
// builder's) fails inside the first file whose bytes it lacks. The files before the fault are
// written, the one it was in is deleted, none after it is begun, and the run ends with the
// decoder's result, undone.
TEST_F(DecodeThreadTest, StreamThatEndsEarlyStopsTheLoopAtTheFirstFileItDidNotDecode) {
  std::string noise;
  uint32_t x = 12345;
  for (int i = 0; i < 600000; ++i) noise.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
  const std::vector<TestFile> files = {
      {"$InstallDir\\first.txt", "first"}, {"$InstallDir\\noise.bin", noise}, {"$InstallDir\\last.txt", "last"}};
  // Noise does not compress: half the stream decodes to about half the noise.
  const std::string package = testpkg::BuildCutPackage(BuildArchive(files, "cmd\r\n"), 3, noise.size() / 2);
  EXPECT_EQ(Run(package), PKG_DECODE_FAILED);
  EXPECT_EQ(Lines(*session->FileList), (std::vector<std::u16string>{u"[Files]", session->InstallPath + u"first.txt"}))
      << "written before the fault";
  EXPECT_EQ(TreeOf(root_), std::set<std::string>{}) << "then taken back";
  EXPECT_TRUE(Lines(*session->CmdList).empty());
  EXPECT_EQ(session->ResStream->Size(), package.size()) << "a failed run does not release the package";
}

// The archive is decoded through a window of the dictionary's size: files larger than the
// window, and files that straddle its wrap, whose repeated content the decoder copies from the far
// side of the ring, arrive whole, and an earlier file of the same name is replaced.
TEST_F(DecodeThreadTest, FilesStraddlingTheDecodersWindowAreWrittenWhole) {
  std::string unit;
  uint32_t x = 777;
  for (int i = 0; i < 9000; ++i) unit.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 24));
  std::string big;
  for (int i = 0; i < 30; ++i) big += unit;  // 270,000 bytes: four windows of 64 KiB
  const std::vector<TestFile> files = {{"$InstallDir\\small.txt", "a few bytes"},
                                       {"$InstallDir\\big.bin", big, kJan2020},
                                       {"$InstallDir\\sub\\odd.bin", big.substr(5, 65536 + 3)},
                                       {"$InstallDir\\again.bin", unit + big.substr(0, 70000)}};
  fs::create_directories(root_ / "Soft");
  std::ofstream(root_ / "Soft" / "big.bin") << "the earlier file";
  ASSERT_EQ(Run(BuildPackage(BuildArchive(files, "cmd\r\n"), 4, 1u << 16)), PKG_DONE);
  for (const TestFile& f : files) {
    std::string relative = f.name.substr(std::string("$InstallDir\\").size());
    for (auto& c : relative)
      if (c == '\\') c = '/';
    EXPECT_TRUE(ReadAll(root_ / "Soft" / relative) == f.data) << relative;
  }
  EXPECT_EQ(Lines(*session->CmdList), std::vector<std::u16string>{u"cmd"});
  EXPECT_EQ(FilesOnDisk(), (std::set<std::string>{"Soft/small.txt", "Soft/big.bin", "Soft/sub/odd.bin",
                                                  "Soft/again.bin"}))
      << "no new or kept-aside name left behind";
}

// A package file that fails to read after its first read (the header): the run ends as a failed
// decompression, before any file, and the package still comes back.
TEST_F(DecodeThreadTest, UnreadablePackageIsADecodeFailure) {
  class FirstReadOnly final : public IPackageBytes {
   public:
    explicit FirstReadOnly(const std::string& bytes) : inner_(bytes.data(), bytes.size()) {}
    uint64_t Size() const override { return inner_.Size(); }
    OsResult ReadAt(uint64_t offset, void* buffer, size_t length) override {
      if (reads_++ > 0) return FailedWith(23);  // ERROR_CRC, as a damaged disk gives
      return inner_.ReadAt(offset, buffer, length);
    }
    void Release() override { inner_.Release(); }

   private:
    TMemoryPackageBytes inner_;
    int reads_ = 0;
  };
  const std::string package = BuildPackage(BuildArchive({{"$InstallDir\a", "a"}}, ""), 1);
  EXPECT_EQ(Run(std::make_unique<FirstReadOnly>(package)), PKG_DECODE_FAILED);
  EXPECT_TRUE(view_.progress.empty());
  EXPECT_EQ(FilesOnDisk(), std::set<std::string>{});
  EXPECT_EQ(session->ResStream->Size(), package.size()) << "a failed run does not release the package";
}

}  // namespace
}  // namespace setup
