// Seams that record or refuse, and a fixture that gives each test a fresh install session with
// its lists, an install folder on disk (for the settings file) and code page 936.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/action_context.h"
#include "platform/codepage.h"
#include "platform/libraries_host.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_links_host.h"
#include "platform/paths.h"
#include "session/install_session.h"

namespace setup::testing {

// Files and folders as sets of names; remembers what was created and saved.
class FakeFileSystem : public IFileSystem {
 public:
  // Names match exactly, letter case and separators included, so a test must insert the very
  // spelling the code asks for.
  bool FileExists(const std::u16string& path) override { return files.count(path) != 0; }
  bool DirectoryExists(const std::u16string& path) override { return dirs.count(path) != 0; }
  // Repeated requests all land in `created`, while `dirs` holds the name once, so DirectoryExists
  // finds the folder afterwards. Parent folders are neither checked nor added.
  OsResult CreateDir(const std::u16string& path) override {
    created.push_back(path);
    dirs.insert(path);
    return kOsSuccess;
  }
  OsResult CreateProtectedDir(const std::u16string& path) override { return CreateDir(path); }
  // This call and the three below refuse with an error, so code that reaches for them here sees a
  // failure and no false success.
  OsResult DeleteFile(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult RemoveDir(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult MoveFile(const std::u16string&, const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  OsResult ScheduleDeleteAtReboot(const std::u16string&) override { return FailedWith(kErrorNotSupported); }
  // A refused save throws before `saved` is touched, so earlier bytes under that name stay; a
  // granted one replaces them. The optional last argument is ignored.
  void SaveToFile(const std::u16string& path, const void* data, size_t size, std::optional<uint64_t>) override {
    if (refuseSave) throw OsError("cannot create file", FailedWith(kErrorAccessDenied));
    saved[path] = std::string(static_cast<const char*>(data), size);
  }
  // Contents come from `saved` alone. A name put in `files` exists for FileExists but still reads
  // as kErrorFileNotFound, and a saved name does not appear in `files`.
  OsValue<std::string> ReadFile(const std::u16string& path) override {
    auto it = saved.find(path);
    if (it == saved.end()) return FailedWith(kErrorFileNotFound);
    return it->second;
  }
  bool IsAbsolutePath(const std::u16string& path) override { return IsWindowsAbsolutePath(path); }
  bool IsLink(const std::u16string& path) override { return links.count(path) != 0; }
  // The settings file is a real file in the fixture's install folder on disk.
  std::unique_ptr<IIniFile> OpenIniFile(const std::u16string& path) override {
    return SystemFileSystem().OpenIniFile(path);
  }

  std::set<std::u16string> files;
  std::set<std::u16string> dirs;
  std::set<std::u16string> links;  // entries that are links (junctions, symbolic links)
  std::vector<std::u16string> created;
  std::map<std::u16string, std::string> saved;
  bool refuseSave = false;
};

// Folder lookups by CSIDL number. A number absent from `map` fails, so a test erases an entry to
// play a missing folder. The paths have no trailing backslash, unlike InstallPath.
class FakeFolders : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int csidl) override {
    auto it = map.find(csidl);
    if (it == map.end()) return FailedWith(kErrorInvalidParameter);
    return it->second;
  }
  std::map<int, std::string> map{{16, "C:\\Users\\u\\Desktop"},
                                 {20, "C:\\Windows\\Fonts"},
                                 {23, "C:\\ProgramData\\Programs"},
                                 {26, "C:\\Users\\u\\AppData\\Roaming"},
                                 {36, "C:\\Windows"},
                                 {37, "C:\\Windows\\system32"},
                                 {38, "C:\\Program Files"},
                                 {43, "C:\\Program Files\\Common Files"}};
};

// Time stands still: Sleep returns at once and notes the wait without moving `now`.
class FakeClock : public IClock {
 public:
  LocalTime Now() override { return now; }
  void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
  LocalTime now{2011, 5, 20, 14, 3, 9};
  std::vector<uint32_t> sleeps;
};

// Records what the install actions did to the window.
class FakeView : public IInstallView {
 public:
  // The prefix tells status texts from page changes, which share `events` so that their order can
  // be compared.
  void SetStatus(const std::u16string& text) override { events.push_back(u"status:" + text); }
  void AdvanceProgress(int delta) override { progress.push_back(delta); }
  void ProcessMessages() override { ++messagePumps; }
  void ShowPartnerOption() override { events.push_back(u"partner"); }
  void ShowFinishPage() override { events.push_back(u"finish-page"); }
  bool IsSilent() const override { return silent; }
  void Finish() override { events.push_back(u"finish"); }

  std::vector<std::u16string> events;
  std::vector<int> progress;
  int messagePumps = 0;
  bool silent = false;
};

class ActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown does not restore this host-wide setting, so a test that depends on a code page sets
    // it at its own start.
    SetHostAnsiCodePage(kCodePageGbk);
    // Tests dereference the list pointers, so the lists must exist before a test body runs.
    session.CreateLists();
    std::string tmpl = (std::filesystem::temp_directory_path() / "actions-test-XXXXXX").string();
    // mkdtemp overwrites the six X in place, hence the writable buffer; dir_ is taken from it
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    // The host file layers read a backslash as '/'.
    InstallPath = FromUtf8(dir_.string()) + u"\\";
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  InstallSession session;
  // The session's items under their own names, as the cases speak of them.
  std::u16string& InstallPath = session.InstallPath;
  // These are references to the owning pointers and not to the lists, so they stay valid when a
  // test resets a pointer or puts a new list in it. They bind to `session`, which must stay
  // declared above them.
  std::unique_ptr<TStringList>& FileList = session.FileList;
  std::unique_ptr<TStringList>& RegPathList = session.RegPathList;
  std::unique_ptr<TStringList>& UninstallCmdList = session.UninstallCmdList;
  std::unique_ptr<TStringList>& CmdList = session.CmdList;

  HostRegistry registry;
  FakeFileSystem files;
  FakeFolders folders;
  HostProcesses processes;
  HostShellLinks links;
  HostLibraries libraries;
  FakeClock clock;
  FakeView view;
  TStringList execList;
  // Members are initialised in order of declaration, so the context must stay below the session
  // and the seams it is built from.
  ActionContext context{session,
                        view,
                        execList,
                        {.files = files,
                         .registry = registry,
                         .folders = folders,
                         .processes = processes,
                         .links = links,
                         .libraries = libraries,
                         .clock = clock}};
  std::filesystem::path dir_;
};

// Registry text with its ending zero. Appending a "\0" literal would add nothing, hence the string
// built by count; Sz("web") is four bytes long.
inline std::string Sz(const std::string& text) { return text + std::string(1, '\0'); }

}  // namespace setup::testing
