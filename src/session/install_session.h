// InstallSession: what one run of the setup knows and hands from step to step, from the command
// line to the manifest. The application entry creates it, the main window owns it, and every part
// that reads or writes one of its items takes it by reference; nothing reaches it through a global.
//
// Threads. The session is not locked. Its items are handed over by sequence:
// - The environment check's worker writes sOldPath and iCode (and reads ResStream's header) while
//   the main thread waits in the modal wait window; the main thread reads them after the window
//   has closed.
// - The extraction worker is lent ResStream when it starts (the member is null meanwhile) and hands
//   it back with its result message. From its start until that message it is the only user of
//   FileList and CmdList, the only writer of bRestart, and reads StopThread before each file.
// - StopThread is written by the main thread only.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "base/string_list.h"
#include "session/install_record.h"
#include "session/package_bytes.h"
#include "platform/os_result.h"
#include "session/install_state.h"

namespace setup {

// A file the extraction could not write, or an earlier state it could not put back: the path and
// the system's error.
struct FileFailure {
  std::u16string path;
  OsResult result;
};

class InstallSession {
 public:
  // Parameter part of the command line (after the setup's own file name), quotes kept.
  std::u16string sParam;
  // Target folder; once set it always ends with a backslash.
  std::u16string InstallPath;
  // Folder of an earlier installation, exactly as recorded in the registry.
  std::u16string sOldPath;
  // The versions the environment check compared: the earlier installation's MainVersion and the
  // package's (empty until the check ran).
  std::u16string sOldVersion;
  std::u16string sPackageVersion;
  // The pause after each extracted file that the made setup carries (packtool make-setup
  // --pause-ms), in milliseconds; unset: the build's own (kExtractPauseMs). Set before the
  // extraction worker starts.
  std::optional<uint32_t> ExtractPauseMs;
  // Environment check result: none found, older, same or newer version installed.
  InstallState iCode = INSTALL_NONE;
  // The package's bytes (read in pieces, never held whole by the setup). Null until the main
  // window loads it, and while it is lent to the extraction worker.
  std::unique_ptr<IPackageBytes> ResStream;
  // Body of the uninstall manifest; registry keys created; uninstall command lines; install
  // commands. Null until the main window creates them (CreateLists).
  std::unique_ptr<TStringList> FileList;
  std::unique_ptr<TStringList> RegPathList;
  std::unique_ptr<TStringList> UninstallCmdList;
  std::unique_ptr<TStringList> CmdList;
  // What the install made that the manifest does not say (install_record.h): the worker adds the
  // files it writes outside the install folder, the command pass the registry keys and values.
  // Created on first use; handed over between threads like FileList.
  std::unique_ptr<InstallRecord> Record;
  // Why the worker's run failed on a file (its result PKG_WRITE_FAILED), and what the undoing of a
  // failed or stopped run could not put back. Written by the worker, handed over like FileList.
  std::optional<FileFailure> WriteFailure;
  std::vector<FileFailure> RestoreFailures;
  // A file replacement was deferred to the next restart of Windows. Written by the worker only.
  std::atomic<bool> bRestart{false};
  // Asks a running extraction worker to process no further file. Written by the main thread only.
  std::atomic<bool> StopThread{false};

  InstallSession() = default;
  InstallSession(const InstallSession&) = delete;
  InstallSession& operator=(const InstallSession&) = delete;

  // Creates the four lists, empty, in the order FileList, RegPathList, UninstallCmdList, CmdList,
  // replacing any that exist.
  void CreateLists();
};

}  // namespace setup
