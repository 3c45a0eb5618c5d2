// Every way a run of unstall.exe ends, with its exit code. The numbers are stable: a code is never
// renumbered nor reused for another cause (the README lists them).
#pragma once

namespace setup {

enum class UninstallExitCode : int {
  Removed = 0,             // everything the manifest lists is gone
  NothingInstalled = 1,    // no manifest next to the program, or one that lists nothing
  ManifestUnreadable = 2,  // the manifest exists but cannot be read; nothing removed
  Cancelled = 3,           // the user answered No; nothing removed
  AlreadyRunning = 4,      // another copy runs (or its guard could not be made); nothing done
  RelaunchedElevated = 5,  // the elevated copy was started and carries on
  ElevationFailed = 6,     // no administrator rights and the elevated start was refused or failed
  VersionUnreadable = 7,   // the Windows version could not be read (a message said so)
  EntriesRefused = 8,      // removed, but the manifest named paths or keys outside what it may remove
  FilesRemain = 9,         // some listed file could neither be deleted nor scheduled for the restart
  KeysRemain = 10,         // some listed registry key could not be deleted
  RemovedAtRestart = 11,   // removed; files in use go at the next restart
  UnexpectedError = 12,    // an error nothing else expected ended the run
};

constexpr int ExitCodeNumber(UninstallExitCode code) { return static_cast<int>(code); }

}  // namespace setup
