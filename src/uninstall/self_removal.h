// The uninstaller's own file and the install folder go last, after the manifest.
//
// A running program cannot delete its own file. unstall.exe therefore copies itself into the
// temporary folder and starts the copy with "/finish=<handle> <own path>", handing it an inherited
// handle of its own process; the copy waits for the uninstaller to end, deletes its file and
// removes the install folder when that is empty, and leaves only itself in the temporary folder,
// scheduled for deletion at the next restart. Chosen over a delete at restart of unstall.exe
// because the product's folder and the uninstaller are then gone at once, not after the next
// restart: a user who looks, a deployment script that checks, or a new installation into the same
// folder finds it clean. Where the copy cannot be made or started, the uninstaller falls back to
// the delete at restart (of its file, and of the folder after it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/filesystem.h"
#include "platform/local_clock.h"

namespace setup {

// How long the copy waits for the uninstaller to end, and how it retries its delete (the file
// stays locked for a moment after the process has ended).
constexpr uint32_t kFinisherWaitMs = 30000;
constexpr int kOwnDeleteAttempts = 50;
constexpr uint32_t kOwnDeleteRetryMs = 100;

struct FinisherRequest {
  uint64_t processHandle = 0;  // the uninstaller's process, inherited (SYNCHRONIZE)
  std::u16string program;      // the uninstaller's full path; its folder is the install folder
};

// "/finish=<handle> <program>", the parameters of the copy.
std::u16string FinisherParameters(const FinisherRequest& request);
// Nothing unless the text is exactly that form (decimal handle, a full path after one blank).
std::optional<FinisherRequest> ParseFinisherParameters(std::u16string_view parameters);

struct SelfRemovalResult {
  bool programRemoved = false;
  bool programAtRestart = false;
  bool folderRemoved = false;
  bool folderAtRestart = false;
};

// The copy's work once the uninstaller has ended: deletes `program` (retrying a while, then a
// delete at restart), then removes its folder when it is empty and not a link; when the program
// itself waits for the restart, so does the folder (Windows removes it then if it is empty).
// Never recursive. (The folder of a file in use that the removal moved aside is scheduled by
// RunUninstall.)
SelfRemovalResult FinishSelfRemoval(const std::u16string& program, IFileSystem& files, IClock& clock);

}  // namespace setup
