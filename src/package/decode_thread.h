// The extraction worker: verifies and decompresses the package it is lent (the session's
// ResStream, read in pieces), writes every file of the archive to its target path with its stored
// last-write time (its bytes written as the decoder makes them: package/archive_stream.h, so the
// memory of a run is the decoder's window and fixed buffers, not the product), records the paths in the session's
// FileList (and, in its install record, each file outside the install folder with whether it was
// there before: session/install_record.h), loads the install commands into its CmdList, and ends by handing exactly one result
// code, and the package, back to the main window.
// Inside the install folder it never writes through a link (FirstLinkBelow, platform/paths.h):
// a file whose way passes one is a failed write.
// No file is ever cut: each is written, with its time, under a new name in its own folder (the
// target's name with kNewFileSuffix, or a free one after it) and renamed over its final name
// only when complete; an earlier file of that name is first moved aside (MoveAside) and kept.
// Every change is noted in the run's WriteJournal. A file that cannot be written, replaced or
// moved aside ends the run with PKG_WRITE_FAILED (the session's WriteFailure names it and
// why); that, a decoder failure after the first file and a stop (PKG_STOPPED) all roll the
// run back before the result is posted: the earlier files come back, the added ones and the
// folders the run created go, and whatever could not be undone is listed in the session's
// RestoreFailures. Once every file is written, the kept-aside files are deleted; one that is in
// use is deleted at the next restart (bRestart).
// Before the first file it creates the install root, if missing, with a protected DACL
// (MakeProtectedDirEx). Below a folder that this run created so, it skips the link check, the
// look for an old file and the look at folders it made (why that is sound: package/run_folders.h);
// everywhere else every file gets every check. Each file is written with its time in one open.
// Nothing is written before the digest has matched and the whole file table has been decoded
// and checked; a stream that fails after that (which only a faulty builder can make, as the
// digest covers it) ends the run with the decoder's result, the file it was in deleted and the
// files before it taken back.
//
// It touches the main window only through IDecodeView: ShowStatus and ShowProgress run on the
// main thread, PostResult is called on the worker as its very last act. From its start until that
// call it is the only user of the session's FileList and CmdList.
//
// Reporting never waits for the main thread: the worker leaves its latest status text and
// progress in a mailbox and queues one delivery (TThread::Queue) only when none is pending; the
// delivery, on the main thread, shows what is new since the last one. A main thread that is
// behind thus skips intermediate reports, never the latest. The mailbox is shared between the
// worker and its queued deliveries (shared_ptr), so a delivery never needs the worker, which may
// be gone by then. Order: the last report is queued before the worker posts its result, so the
// main thread shows it first; a result handler that cannot rely on the order of its messages
// calls CheckSynchronize() before it reads the view.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/thread.h"
#include "package/package.h"
#include "package/run_folders.h"
#include "package/archive_stream.h"
#include "package/write_journal.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "session/install_session.h"
#include "session/package_bytes.h"

namespace setup {

// Pause after each file but the last, and before the result, in milliseconds, through the clock
// seam (a benchmark's clock may skip it to measure the pipeline alone). The build setting
// SETUP_EXTRACT_PAUSE_MS chooses it (10 unless the vendor sets another; 0 for none); a made setup
// may carry its own (InstallSession::ExtractPauseMs, from packtool make-setup --pause-ms).
extern const uint32_t kExtractPauseMs;

// A file is written under its final name plus this suffix ("a.dll.new", or ".new1", ...: a name
// that is taken belongs to somebody else) and renamed when complete. An earlier file is moved
// aside to a free name (MoveAside, platform/paths.h); when all are taken, its write fails.
inline constexpr char16_t kNewFileSuffix[] = u".new";

// What a run hands back to the main window.
struct DecodeResult {
  PackageResult code = PKG_OK;
  // The package the worker was lent (released after PKG_DONE: Size() 0). Null only when the
  // worker was lent none.
  std::unique_ptr<IPackageBytes> ResStream;
};

class IDecodeView {
 public:
  virtual ~IDecodeView() = default;
  // Main thread: the status line (L_Info), repainted at once.
  virtual void ShowStatus(const std::u16string& status) = 0;
  // Main thread: the progress bar and the percentage label, 0..100.
  virtual void ShowProgress(int32_t progress) = 0;
  // Worker thread, last act of the run: hand the result to the main window without waiting
  // (Windows: a posted WM_PACKAGE_RESULT whose wParam is the code). The view takes the stream
  // over. The view must not be touched by the worker after this returns, and must not need the
  // worker object.
  virtual void PostResult(DecodeResult result) = 0;
};

class TDecodeThread final : public TThread {
 public:
  // Who deletes the worker: itself when the run ends (its creator keeps no reference), or the
  // caller, whose deletion waits for the run to end.
  enum class Owner { Self, Caller };

  // Starts running at once. `package` is the loaded package (null: none was loaded, the run ends
  // with PKG_BAD_HEADER); it comes back with the result. The session's InstallPath is read once,
  // here: it is the folder of this run. Files, special folders and pauses go through `seams`. The
  // session and the seams must outlive the run (until PostResult has returned); the view must also
  // outlive the deliveries still queued then, which have all run once the main thread has called
  // CheckSynchronize, handled a message posted after them (the result), or returned from WaitFor.
  // Throws when no thread can be started.
  TDecodeThread(InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                const Seams& seams, Owner owner = Owner::Self);
  // A caller-owned worker waits here for its run to end, before any of its members goes.
  ~TDecodeThread() override;

 protected:
  void Execute() override;

 private:
  PackageResult Extract();
  // The file loop over the checked `table`, taking each file's bytes from `stream`: PKG_OK when
  // every file was written and the command list loaded; else PKG_STOPPED, PKG_WRITE_FAILED or the
  // stream's failure, with the run not yet undone.
  PackageResult ExtractFiles(const PackageHeader& header, const uint8_t* table, ArchiveStream& stream);
  // Writes one file of `size` bytes, taken from `stream` as they are decoded, as described at the
  // top of this file, noting it in the journal; the error of the step that failed (nothing of the
  // new file left then). `decoded` is the stream's failure when it failed inside the file's bytes
  // (the result is then a failure too).
  OsResult WriteFile(const std::u16string& path, ArchiveStream& stream, uint64_t size,
                     std::optional<uint64_t> lastWriteTime, PackageResult& decoded);
  // A free name for the new bytes of `path`; empty when kAsideNameAttempts names are all taken.
  std::u16string NewFileName(const std::u16string& path);
  struct Mailbox;
  // Hand status_ or progress_ to the main thread without waiting (see the top of this file).
  void ShowStatus();
  void ShowProgress();
  void Deliver();  // queues a delivery unless one is pending
  void Pause() const;

  InstallSession& session_;
  std::unique_ptr<IPackageBytes> resStream_;  // the session's ResStream, lent for this run
  const std::u16string installPath_;
  IDecodeView& view_;
  RunFolders folders_;  // the file-system seam as this run uses it (seams_.files)
  WriteJournal journal_;
  const Seams seams_;
  const std::shared_ptr<Mailbox> mailbox_;

  int32_t progress_ = 0;
  std::u16string targetPath_;
  std::u16string status_;
};

}  // namespace setup
