// The extraction worker: verifies and decompresses the loaded package (ResStream), writes every
// file of the archive to its target path with its stored last-write time, records the paths in
// FileList, loads the install commands into CmdList, and ends by handing exactly one result code
// to the main window.
//
// It touches the main window only through IDecodeView: ShowStatus and ShowProgress run on the
// main thread through Synchronize, PostResult is called on the worker as its very last act.
// From its start until that call it is the only user of ResStream, FileList and CmdList.
#pragma once

#include <cstdint>
#include <string>

#include "forms/thread.h"
#include "platform/filesystem.h"
#include "platform/shell_folders.h"

namespace setup {

// Pause after each file but the last, and before the result, in milliseconds. The setup always
// uses it; a benchmark may pass 0 to measure the pipeline alone.
constexpr unsigned kExtractPauseMs = 10;

class IDecodeView {
 public:
  virtual ~IDecodeView() = default;
  // Main thread: the status line (L_Info), repainted at once.
  virtual void ShowStatus(const std::u16string& status) = 0;
  // Main thread: the progress bar and the percentage label, 0..100.
  virtual void ShowProgress(int32_t progress) = 0;
  // Worker thread, last act of the run: hand `code` (a PackageResult) to the main window without
  // waiting (Windows: PostMessageA(window, WM_PACKAGE_RESULT, code, 0)). The view must not be
  // touched by the worker after this returns, and must not need the worker object.
  virtual void PostResult(int32_t code) = 0;
};

struct DecodeOptions {
  IFileSystem* fileSystem = nullptr;    // nullptr: SystemFileSystem()
  IShellFolders* shellFolders = nullptr;  // nullptr: SystemShellFolders()
  unsigned pauseMs = kExtractPauseMs;
};

class TDecodeThread final : public TThread {
 public:
  // Starts running at once and frees itself when done; keep no reference to it.
  explicit TDecodeThread(IDecodeView& view, const DecodeOptions& options = {});

  static constexpr char16_t kUnpackingStatus[] = u"正在解压数据请稍候...";
  static constexpr char16_t kFileStatusPrefix[] = u"处理文件: ";

 protected:
  void Execute() override;

 private:
  int32_t Extract();
  void ExtractFiles(uint32_t fileCount);
  void MakeRoomFor(const std::u16string& path);
  void ShowStatus();
  void ShowProgress();
  void Pause() const;

  IDecodeView& view_;
  IFileSystem& fs_;
  IShellFolders& shell_;
  const unsigned pauseMs_;

  int32_t progress_ = 0;
  std::u16string targetPath_;
  std::u16string status_;
};

}  // namespace setup
