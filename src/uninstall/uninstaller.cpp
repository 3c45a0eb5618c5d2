/*
 * Runs one uninstall from the manifest beside the program to the closing message. RunUninstall
 * reads the manifest, asks the user, has PlanRemoval work out what may go and RunRemoval do it,
 * and then judges the report with OutcomeOf. That code decides the message, and also whether the
 * manifest, the record and the program itself are removed. The program's own file is left to the
 * caller, which acts on removeSelf.
 */
#include "uninstall/uninstaller.h"

#include <algorithm>

#include "platform/paths.h"
#include "session/install_record.h"
#include "uninstall/manifest.h"

namespace setup {

std::u16string DescribeRemnants(const RemovalReport& report, size_t limit) {
  std::u16string text;
  size_t lines = 0;
  auto add = [&](const std::u16string& line) {
    // The counter runs on past the limit, so the dots come once. With limit 2 and four items, the
    // first two are listed, the third makes the counter 3 and adds "...", and the fourth adds
    // nothing.
    if (lines++ < limit) {
      text += u"\n" + line;
    } else if (lines == limit + 1) {
      text += u"\n...";
    }
  };
  for (const Failure& f : report.filesLeft) add(f.what);
  for (const Failure& f : report.valuesLeft) add(f.what);
  for (const Failure& f : report.keysLeft) add(f.what);
  for (const RefusedEntry& r : report.refused) add(r.entry);
  return text;
}

// The first match wins, so a file left behind outranks a refused entry in the same report. Failed
// commands, kept shared files and kept keys do not change the code.
UninstallExitCode OutcomeOf(const RemovalReport& report) {
  if (!report.filesLeft.empty()) return UninstallExitCode::FilesRemain;
  if (!report.keysLeft.empty() || !report.valuesLeft.empty()) return UninstallExitCode::KeysRemain;
  if (!report.refused.empty()) return UninstallExitCode::EntriesRefused;
  if (!report.filesAtRestart.empty()) return UninstallExitCode::RemovedAtRestart;
  return UninstallExitCode::Removed;
}

UninstallRun RunUninstall(const UninstallOptions& options, IFileSystem& files, IShellFolders& shell,
                          IProcesses& processes, IRegistry& registry, IUninstallView& view) {
  UninstallRun run;
  const std::u16string folder = IncludeTrailingBackslash(ExtractFileDir(options.ownProgram));
  const std::u16string manifestPath = folder + kManifestName;
  // Every way out passes through here, so the silent rule for messages stands in one place. A null
  // message shows nothing, as after a refused question.
  auto end = [&](UninstallExitCode code, const char16_t* message, bool warning) {
    if (!options.silent && message) view.ShowMessage(message, warning);
    run.code = code;
    return run;
  };

  if (!files.FileExists(manifestPath)) return end(UninstallExitCode::NothingInstalled, kNothingInstalledText, false);
  const OsValue<std::string> bytes = files.ReadFile(manifestPath);
  if (!bytes) return end(UninstallExitCode::ManifestUnreadable, kManifestUnreadableText, true);
  const UninstallManifest manifest = ParseManifest(*bytes);
  // A manifest without entries is answered like a missing one; only a failed read is a warning.
  if (manifest.Empty()) return end(UninstallExitCode::NothingInstalled, kNothingInstalledText, false);
  // Nothing has been changed up to this point, so a No leaves the installation as it was.
  if (!options.silent && !view.Confirm(kConfirmText)) return end(UninstallExitCode::Cancelled, nullptr, false);

  // The window shows from here on: reading the record and planning take time on a long manifest.
  view.Progress(kStoppingStatus, 0);
  // The install record beside the manifest; without one (an install from before records, or one
  // that cannot be read) the registry part follows [RegPath] under the older rules.
  const std::u16string recordPath = folder + kInstallRecordName;
  // Stays empty when the file is missing or cannot be read, and PlanRemoval then gets a null
  // pointer.
  std::optional<InstallRecord> record;
  if (files.FileExists(recordPath)) {
    if (const OsValue<std::string> recordBytes = files.ReadFile(recordPath)) record = InstallRecord::Parse(*recordBytes);
  }
  const RemovalPlan plan =
      PlanRemoval(manifest, MakeAllowedFolders(folder, shell), options.ownProgram, record ? &*record : nullptr);
  run.report = RunRemoval(plan, files, processes, registry, view);
  run.code = OutcomeOf(run.report);
  // While files or keys remain, the program and its manifest stay, so that the uninstall can be
  // run again. Refused entries and files waiting for the restart do not hold them back.
  run.removeSelf = run.code != UninstallExitCode::FilesRemain && run.code != UninstallExitCode::KeysRemain;
  // The install folder goes after the files that wait in it for the restart, if it is empty then.
  const std::u16string installFolder = ExtractFileDir(options.ownProgram);
  const std::vector<std::u16string>& waiting = run.report.filesAtRestart;
  // Files that wait in other folders do not count: only one inside the install folder makes this
  // request necessary.
  if (std::any_of(waiting.begin(), waiting.end(), [&](const std::u16string& f) { return IsInsideFolder(f, installFolder); })) {
    files.ScheduleFolderRemovalAtReboot(installFolder);
  }
  if (run.removeSelf) {
    for (const std::u16string& path : {manifestPath, recordPath}) {
      // A missing file is skipped, so an install without a record needs no special case. A failed
      // deletion is put off to the restart and does not change the exit code.
      if (files.FileExists(path) && !files.DeleteFile(path).ok()) files.ScheduleDeleteAtReboot(path);
    }
  }

  switch (run.code) {
    case UninstallExitCode::Removed:
      return end(run.code, kRemovedText, false);
    case UninstallExitCode::RemovedAtRestart:
      return end(run.code, kRemovedAtRestartText, false);
    // Takes FilesRemain, KeysRemain and EntriesRefused. At most eight remnants are named, so the
    // message box stays small.
    default: {
      const std::u16string text = std::u16string(kRemnantsText) + DescribeRemnants(run.report, 8);
      // The pointer is used only during the call, while `text` is still alive.
      return end(run.code, text.c_str(), true);
    }
  }
}

}  // namespace setup
