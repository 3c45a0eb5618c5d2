// A drive under a temp folder: the file seam sees "C:\..." as <temp>/C/..., so the uninstaller's code runs on real files and folders with Windows paths. The
// file seam can hold files in use (delete refused, as for a running program) or locked (move
// refused too), records what is scheduled for the restart, and can refuse reads.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/paths.h"
#include "platform/registry_host.h"
#include "platform/shell_folders.h"
#include "platform/processes_host.h"

namespace setup::testing {

class DriveFiles : public IFileSystem {
 public:
  explicit DriveFiles(std::string driveRoot) : driveRoot_(std::move(driveRoot)) {}

  // The host path of a Windows drive path ("C:\A\b" is <driveRoot>/C/A/b).
  std::string HostPath(const std::u16string& path) const {
    std::string p = ToUtf8(path);
    if (p.size() >= 2 && p[1] == ':') p = driveRoot_ + "/" + p.substr(0, 1) + p.substr(2);
    for (char& c : p)
      if (c == '\\') c = '/';
    return p;
  }

  bool FileExists(const std::u16string& p) override { return real_.FileExists(Map(p)); }
  bool DirectoryExists(const std::u16string& p) override { return real_.DirectoryExists(Map(p)); }
  OsResult CreateDir(const std::u16string& p) override { return real_.CreateDir(Map(p)); }
  OsResult CreateProtectedDir(const std::u16string& p) override { return real_.CreateProtectedDir(Map(p)); }
  bool IsAbsolutePath(const std::u16string& p) override { return IsWindowsAbsolutePath(p); }
  bool IsLink(const std::u16string& p) override { return real_.IsLink(Map(p)); }
  OsResult RemoveDir(const std::u16string& p) override { return real_.RemoveDir(Map(p)); }
  OsResult ScheduleFolderRemovalAtReboot(const std::u16string& p) override {
    scheduledFolders.push_back(p);
    return kOsSuccess;
  }
  OsResult DeleteFile(const std::u16string& p) override {
    if (inUse.count(p) || locked.count(p)) return FailedWith(kErrorAccessDenied);
    return real_.DeleteFile(Map(p));
  }
  OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    if (locked.count(from)) return FailedWith(kErrorSharingViolation);
    return real_.MoveFile(Map(from), Map(to));
  }
  OsResult ScheduleDeleteAtReboot(const std::u16string& p) override {
    if (refuseSchedule) return FailedWith(kErrorAccessDenied);
    scheduled.push_back(p);
    return kOsSuccess;
  }
  void SaveToFile(const std::u16string& p, const void* data, size_t size, std::optional<uint64_t> t) override {
    real_.SaveToFile(Map(p), data, size, t);
  }
  OsValue<std::string> ReadFile(const std::u16string& p) override {
    if (refuseRead) return FailedWith(kErrorAccessDenied);
    return real_.ReadFile(Map(p));
  }

  std::set<std::u16string> inUse;
  std::set<std::u16string> locked;
  std::vector<std::u16string> scheduled;
  std::vector<std::u16string> scheduledFolders;
  bool refuseSchedule = false;
  bool refuseRead = false;

 private:
  std::u16string Map(const std::u16string& p) const { return FromUtf8(HostPath(p)); }
  std::string driveRoot_;
  IFileSystem& real_ = SystemFileSystem();
};

class DriveFolders : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int csidl) override {
    switch (csidl) {
      case kCsidlDesktopDirectory: return std::string("C:\\Users\\u\\Desktop");
      case kCsidlFonts: return std::string("C:\\Windows\\Fonts");
      case kCsidlCommonPrograms: return std::string("C:\\ProgramData\\Programs");
      case kCsidlAppData: return std::string("C:\\Users\\u\\AppData\\Roaming");
      case kCsidlWindows: return std::string("C:\\Windows");
      case kCsidlSystem: return std::string("C:\\Windows\\system32");
      case kCsidlProgramFiles: return std::string("C:\\Program Files");
      case kCsidlProgramFilesCommon: return std::string("C:\\Program Files\\Common Files");
      default: return FailedWith(kErrorInvalidParameter);
    }
  }
};

// A fresh temp folder standing for the drives, and helpers that make and look at files there.
class DriveTest : public ::testing::Test {
 protected:
  static std::filesystem::path MakeRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "uninstall-test-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temp folder");
    return tmpl;
  }
  void SetUp() override { SetHostAnsiCodePage(kCodePageGbk); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  std::filesystem::path Host(const std::u16string& windowsPath) const { return files.HostPath(windowsPath); }
  void Make(const std::u16string& path, const std::string& content = "x") {
    std::filesystem::create_directories(Host(path).parent_path());
    std::ofstream(Host(path), std::ios::binary) << content;
  }
  void MakeDir(const std::u16string& path) { std::filesystem::create_directories(Host(path)); }
  bool Exists(const std::u16string& path) const { return std::filesystem::exists(std::filesystem::symlink_status(Host(path))); }

  // A key with `values` values (named v0, v1, ...); its missing parents are created empty.
  void AddKey(RegRoot root, const std::string& subKey, int values = 0) {
    registry.CreateKey(root, subKey);
    for (int i = 0; i < values; ++i) registry.SetValue(root, subKey, "v" + std::to_string(i), kRegSz, std::string(1, '\0'));
  }

  std::filesystem::path root_ = MakeRoot();
  DriveFiles files{root_.string()};
  HostProcesses processes;
  DriveFolders shell;
  HostRegistry registry;
};

}  // namespace setup::testing
