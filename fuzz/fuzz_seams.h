// Recording seams for the fuzz targets: nothing reaches the disk, the registry or a process of
// this machine, and whatever a command did is kept only for the one input.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "actions/action_context.h"
#include "platform/libraries_host.h"
#include "platform/paths.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_links_host.h"

namespace setup::fuzzing {

// Files and folders are two separate collections keyed by the exact path text. Lookups therefore
// depend on case and slashes, and saving a file does not make its folder exist.
class MemoryFileSystem : public IFileSystem {
 public:
  bool FileExists(const std::u16string& path) override { return saved.count(path) != 0; }
  bool DirectoryExists(const std::u16string& path) override { return dirs.count(path) != 0; }
  // Only the path itself is recorded, not its parents, and creating a folder that is already there
  // succeeds again.
  OsResult CreateDir(const std::u16string& path) override {
    dirs.insert(path);
    return kOsSuccess;
  }
  OsResult CreateProtectedDir(const std::u16string& path) override { return CreateDir(path); }
  // Judged by Windows path rules, whatever system the fuzzer runs on.
  bool IsAbsolutePath(const std::u16string& path) override { return IsWindowsAbsolutePath(path); }
  bool IsLink(const std::u16string&) override { return false; }
  OsResult DeleteFile(const std::u16string& path) override {
    return saved.erase(path) != 0 ? kOsSuccess : FailedWith(kErrorFileNotFound);
  }
  // Refuses every move and leaves the stored files as they were, so callers take their failure
  // path.
  OsResult MoveFile(const std::u16string&, const std::u16string&) override { return FailedWith(kErrorAccessDenied); }
  OsResult ScheduleDeleteAtReboot(const std::u16string&) override { return kOsSuccess; }
  // Replaces whatever the path held before; the last argument is ignored.
  void SaveToFile(const std::u16string& path, const void* data, size_t size, std::optional<uint64_t>) override {
    saved[path] = std::string(static_cast<const char*>(data), size);
  }
  // Hands back a copy of the content. A missing path is an error, which keeps it distinct from an
  // empty file.
  OsValue<std::string> ReadFile(const std::u16string& path) override {
    auto it = saved.find(path);
    if (it == saved.end()) return FailedWith(kErrorFileNotFound);
    return it->second;
  }

  std::set<std::u16string> dirs;
  std::map<std::u16string, std::string> saved;
};

// The answers are constants without a trailing backslash, so a path built from them is the same on
// every run. An id outside the six cases fails, which exercises the callers' error handling.
class FixedFolders : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int csidl) override {
    switch (csidl) {
      case 16: return std::string("C:\\Users\\u\\Desktop");
      case 20: return std::string("C:\\Windows\\Fonts");
      case 36: return std::string("C:\\Windows");
      case 37: return std::string("C:\\Windows\\system32");
      case 38: return std::string("C:\\Program Files");
      case 43: return std::string("C:\\Program Files\\Common Files");
      default: return FailedWith(kErrorInvalidParameter);
    }
  }
};

// Time stands still and Sleep returns at once, so an input gives the same result each time and
// costs no waiting.
class FixedClock : public IClock {
 public:
  LocalTime Now() override { return LocalTime{2011, 5, 20, 14, 3, 9}; }
  void Sleep(uint32_t) override {}
};

// Statuses are kept in the order they were set. Progress is a plain sum without the real bar's cap
// of 100, and IsSilent answers false, so code under test takes the attended branch.
class RecordingView : public IInstallView {
 public:
  void SetStatus(const std::u16string& text) override { statuses.push_back(text); }
  void AdvanceProgress(int delta) override { progress += delta; }
  void ProcessMessages() override {}
  void ShowPartnerOption() override {}
  void ShowFinishPage() override {}
  bool IsSilent() const override { return false; }
  void Finish() override {}

  std::vector<std::u16string> statuses;
  int progress = 0;
};

// Everything one input's commands may touch, fresh for each input.
struct RecordingSystem {
  HostRegistry registry;
  MemoryFileSystem files;
  FixedFolders folders;
  HostProcesses processes;
  HostShellLinks links;
  HostLibraries libraries;
  FixedClock clock;
  // The result refers to this object's members, so the object must outlive it. The designated
  // initialisers have to follow the order in which Seams declares its members.
  Seams Get() {
    return {.files = files, .registry = registry, .folders = folders, .processes = processes, .links = links,
            .libraries = libraries, .clock = clock};
  }
};

}  // namespace setup::fuzzing
