// Carries out a removal plan through the seams, in this order: the [Uninstall] commands (each
// waited for up to kUninstallCommandTimeoutMs), the files, the product's registry values, the
// registry keys deepest first, the parent keys that are left empty, then the folders that are left
// empty, deepest first.
//
// Rules that hold whatever the plan says: a file is never reached through a folder that is a link
// or junction (refused, ThroughLink); a folder that is a link is never removed; folders and keys
// are removed one level at a time and only when empty (a folder holding a file nobody listed
// stays, with the file); a file in use is moved aside to a free name (".tmp", ".tmp1", ... as the
// setup does) and deleted at the next restart, and so are the folders that then still hold it.
// A file outside the install folder goes only when no program counts it under SharedDLLs; one the
// product counted is counted down and goes at zero (actions/shared_files.h). A key the record
// names goes only when it holds nothing any more; a key that keeps a value or sub-key nobody
// listed stays (keysKept), which is no failure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/filesystem.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "texts/texts.h"
#include "uninstall/removal_plan.h"

namespace setup {

// Time limit of one [Uninstall] command, in milliseconds. A command still running then is left
// running; the files it holds are deleted at restart.
constexpr uint32_t kUninstallCommandTimeoutMs = 30000;

struct Failure {
  std::u16string what;  // a path, a key ("HKEY_LOCAL_MACHINE\..."), or a command line
  OsResult result;
};

struct RemovalReport {
  std::vector<Failure> commandsFailed;          // not started, or still running after the limit
  std::vector<std::u16string> removedFiles;
  std::vector<std::u16string> filesAtRestart;   // the names under which they wait for the restart
  std::vector<Failure> filesLeft;               // neither deleted nor scheduled
  std::vector<std::u16string> filesKept;        // shared files another program still counts
  std::vector<std::u16string> removedValues;    // "HKEY_...\key|name"
  std::vector<Failure> valuesLeft;              // the product's values that could not be deleted
  std::vector<std::u16string> removedKeys;
  std::vector<Failure> keysLeft;                // listed keys that could not be deleted
  std::vector<std::u16string> keysKept;         // the record's keys that still hold something else
  std::vector<std::u16string> removedFolders;
  std::vector<std::u16string> foldersAtRestart;
  std::vector<RefusedEntry> refused;            // the plan's refusals and ThroughLink
};

// Progress for a window: a status text and the share of the work done, 0..100.
class IRemovalProgress {
 public:
  virtual ~IRemovalProgress() = default;
  virtual void Progress(const std::u16string& status, int percent) = 0;
};

// The statuses of a removal, in the order they appear (texts of the table).
inline const char16_t* const kStoppingStatus = Text(TextId::StoppingProductStatus).c_str();
inline const char16_t* const kFilesStatus = Text(TextId::DeletingFilesStatus).c_str();
inline const char16_t* const kRegistryStatus = Text(TextId::CleaningRegistryStatus).c_str();
inline const char16_t* const kFoldersStatus = Text(TextId::DeletingFoldersStatus).c_str();

// Files, folders and links go through `files`, the commands through `processes` (RunAndWait), the
// registry through `registry`.
RemovalReport RunRemoval(const RemovalPlan& plan, IFileSystem& files, IProcesses& processes, IRegistry& registry,
                         IRemovalProgress& progress);

// "HKEY_LOCAL_MACHINE\SOFTWARE\..." for reports.
std::u16string KeyText(const PlannedKey& key);

}  // namespace setup
