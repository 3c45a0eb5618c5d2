#include "uninstall/removal.h"

#include <algorithm>
#include <unordered_set>

#include "actions/shared_files.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace setup {
namespace {

constexpr char16_t kRootNames[][20] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_CONFIG", u"HKEY_CURRENT_USER", u"HKEY_USERS",
                                       u"HKEY_LOCAL_MACHINE"};

// True when a folder between `boundary` (not included) and `path` (not included) is a link.
bool PassesThroughLink(const PlannedPath& file, IFileSystem& files) {
  for (std::u16string folder = ExtractFileDir(file.path); IsInsideFolder(folder, file.boundary);
       folder = ExtractFileDir(folder)) {
    if (files.IsLink(folder)) return true;
  }
  return false;
}

// A file that will not go now: moved aside to a free name and scheduled, as the setup treats a
// file in use; when it cannot be moved, scheduled under its own name. The scheduled name, or the
// reason for neither.
OsValue<std::u16string> RemoveAtRestart(const std::u16string& path, IFileSystem& files) {
  const OsValue<std::u16string> aside = MoveAside(path, files);
  if (aside) {
    if (files.ScheduleDeleteAtReboot(*aside).ok()) return *aside;
    files.MoveFile(*aside, path);  // back under its name, so the report names a real file
  }
  const OsResult scheduled = files.ScheduleDeleteAtReboot(path);
  if (!scheduled.ok()) return scheduled;
  return path;
}

}  // namespace

std::u16string KeyText(const PlannedKey& key) {
  return std::u16string(kRootNames[static_cast<int>(key.root)]) + u"\\" + key.subKey;
}

RemovalReport RunRemoval(const RemovalPlan& plan, IFileSystem& files, IProcesses& processes, IRegistry& registry,
                         IRemovalProgress& progress) {
  RemovalReport report;
  report.refused = plan.refused;
  const size_t total =
      plan.commands.size() + plan.files.size() + plan.values.size() + plan.keys.size() + plan.folders.size() + 1;
  size_t done = 0;
  auto step = [&](const char16_t* status) {
    ++done;
    progress.Progress(status, static_cast<int>(done * 100 / total));
  };

  progress.Progress(kStoppingStatus, 0);
  for (const std::u16string& command : plan.commands) {
    const OsResult ran = processes.RunAndWait(ToAnsi(command), kUninstallCommandTimeoutMs);
    if (!ran.ok()) report.commandsFailed.push_back({command, ran});
    step(kStoppingStatus);
  }

  for (const PlannedPath& file : plan.files) {
    step(kFilesStatus);
    if (PassesThroughLink(file, files)) {
      report.refused.push_back({file.path, RefusalReason::ThroughLink});
      continue;
    }
    // The product's count goes whether the file is still there or not.
    const bool othersCount =
        (file.owner == FileOwner::Counted && ReleaseSharedFile(registry, file.path) == SharedFileRelease::Keep);
    if (!files.FileExists(file.path)) continue;  // gone already (or never written)
    if (othersCount || (file.owner == FileOwner::Outside && SharedCount(registry, file.path))) {
      report.filesKept.push_back(file.path);
      continue;
    }
    if (files.DeleteFile(file.path).ok()) {
      report.removedFiles.push_back(file.path);
      continue;
    }
    const OsValue<std::u16string> scheduled = RemoveAtRestart(file.path, files);
    if (scheduled) {
      report.filesAtRestart.push_back(*scheduled);
    } else {
      report.filesLeft.push_back({file.path, scheduled.error()});
    }
  }

  for (const PlannedValue& value : plan.values) {
    step(kRegistryStatus);
    const std::u16string text = KeyText({value.root, value.subKey, 0}) + u"|" + value.name;
    const OsResult deleted = registry.DeleteValue(value.root, ToAnsi(value.subKey), ToAnsi(value.name));
    if (deleted.ok()) {
      report.removedValues.push_back(text);
    } else if (deleted.code != kErrorFileNotFound) {
      report.valuesLeft.push_back({text, deleted});
    }
  }

  for (const PlannedKey& key : plan.keys) {
    step(kRegistryStatus);
    const std::string subKey = ToAnsi(key.subKey);
    if (key.onlyWhenEmpty) {
      const OsValue<bool> empty = KeyIsEmpty(registry, key.root, subKey);
      if (!empty) {
        if (empty.error().code != kErrorFileNotFound) report.keysLeft.push_back({KeyText(key), empty.error()});
        continue;
      }
      if (!*empty) {
        report.keysKept.push_back(KeyText(key));
        continue;
      }
    } else if (!KeyExists(registry, key.root, subKey)) {
      continue;  // gone already, or not to be read: left as it is
    }
    const OsResult deleted = registry.DeleteKey(key.root, subKey);
    if (deleted.ok()) {
      report.removedKeys.push_back(KeyText(key));
    } else {
      report.keysLeft.push_back({KeyText(key), deleted});
    }
  }
  for (const PlannedKey& key : plan.parentKeys) {
    const std::string subKey = ToAnsi(key.subKey);
    const OsValue<bool> empty = KeyIsEmpty(registry, key.root, subKey);
    if (empty && *empty && registry.DeleteKey(key.root, subKey).ok()) {
      report.removedKeys.push_back(KeyText(key));
    }
  }

  // Folders that hold a file waiting for the restart (folded), for the folder step.
  std::unordered_set<std::u16string> holdingScheduled;
  for (const std::u16string& file : report.filesAtRestart) {
    for (std::u16string folder = ExtractFileDir(file); folder.size() > 3; folder = ExtractFileDir(folder)) {
      if (!holdingScheduled.insert(FoldedRecordText(folder)).second) break;
    }
  }
  for (const PlannedPath& candidate : plan.folders) {
    step(kFoldersStatus);
    const std::u16string& folder = candidate.path;
    if (PassesThroughLink(candidate, files) || files.IsLink(folder) || !files.DirectoryExists(folder)) continue;
    if (files.RemoveDir(folder).ok()) {
      report.removedFolders.push_back(folder);
      continue;
    }
    // A folder that holds a file waiting for the restart goes after it, if nothing else is left.
    if (holdingScheduled.count(FoldedRecordText(folder)) && files.ScheduleFolderRemovalAtReboot(folder).ok()) report.foldersAtRestart.push_back(folder);
  }
  progress.Progress(kFoldersStatus, 100);
  return report;
}

}  // namespace setup
