/*
 * Passes the uninstaller's process handle and path to its copy as command-line text, reads them
 * back strictly, and lets the copy delete the file first and then its emptied folder.
 */
#include "uninstall/self_removal.h"

#include "platform/paths.h"
#include "platform/text.h"
#include "uninstall/removal_plan.h"

namespace setup {

std::u16string FinisherParameters(const FinisherRequest& request) {
  return u"/finish=" + IntToText(static_cast<int64_t>(request.processHandle)) + u" " + request.program;
}

std::optional<FinisherRequest> ParseFinisherParameters(std::u16string_view text) {
  constexpr std::u16string_view kPrefix = u"/finish=";
  if (text.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  text.remove_prefix(kPrefix.size());
  FinisherRequest request;
  size_t i = 0;
  // Nineteen digits always fit in 64 bits (9999999999999999999 is below 2^64); a twentieth stops
  // the loop and fails the blank test below.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i < 19; ++i) {
    request.processHandle = request.processHandle * 10 + static_cast<uint64_t>(text[i] - u'0');
  }
  if (i == 0 || i >= text.size() || text[i] != u' ') return std::nullopt;
  request.program = std::u16string(text.substr(i + 1));
  if (!NormaliseManifestPath(request.program)) return std::nullopt;
  return request;
}

SelfRemovalResult FinishSelfRemoval(const std::u16string& program, IFileSystem& files, IClock& clock) {
  SelfRemovalResult result;
  for (int attempt = 0; attempt < kOwnDeleteAttempts; ++attempt) {
    // A file already gone counts as removed. 50 tries with 100 ms after each failure give up after
    // about five seconds.
    if (!files.FileExists(program) || files.DeleteFile(program).ok()) {
      result.programRemoved = true;
      break;
    }
    clock.Sleep(kOwnDeleteRetryMs);
  }
  if (!result.programRemoved) result.programAtRestart = files.ScheduleDeleteAtReboot(program).ok();

  const std::u16string folder = ExtractFileDir(program);
  if (!NormaliseManifestPath(folder) || !files.DirectoryExists(folder) || files.IsLink(folder)) return result;
  result.folderRemoved = files.RemoveDir(folder).ok();
  if (!result.folderRemoved && result.programAtRestart) {
    result.folderAtRestart = files.ScheduleFolderRemovalAtReboot(folder).ok();
  }
  return result;
}

}  // namespace setup
