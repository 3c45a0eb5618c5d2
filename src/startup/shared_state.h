// The process-wide state through which the main window, the environment check, the extraction
// worker and the install actions hand data to one another. It lives for the whole process and is
// never locked: each writer stores its results before it signals (posted message, atomic flag,
// synchronised call), and readers look only after the signal.
//
// This header is the one piece of the start-up layer that lower layers include: it holds data
// only, no behaviour.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "forms/memory_stream.h"
#include "forms/string_list.h"

namespace setup {

class TMainForm;
class TWaitForm;

// Parameter part of the command line (after the setup's own file name), quotes kept.
extern std::u16string sParam;
// Target folder; once set it always ends with a backslash.
extern std::u16string InstallPath;
// Folder of an earlier installation, exactly as recorded in the registry.
extern std::u16string sOldPath;
// Environment check result: 0 none found, 1 older installed, 2 same version, 3 newer installed.
extern int32_t iCode;
// The package, later the archive. Created and released by the main window.
extern std::unique_ptr<TMemoryStream> ResStream;
// Body of the uninstall manifest; registry keys created; uninstall command lines; install commands.
extern std::unique_ptr<TStringList> FileList;
extern std::unique_ptr<TStringList> RegPathList;
extern std::unique_ptr<TStringList> UninstallCmdList;
extern std::unique_ptr<TStringList> CmdList;
// A file replacement was deferred to the next restart of Windows. Written by the worker only.
extern std::atomic<bool> bRestart;
// Asks a running extraction worker to process no further file. Written by the main thread only.
extern std::atomic<bool> StopThread;
// The one main window, and the wait window while it is shown.
extern TMainForm* MainForm;
extern TWaitForm* WaitForm;

// Puts every item back to its initial value (start of the process; tests between cases).
void ResetSharedState();

}  // namespace setup
