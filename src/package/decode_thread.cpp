#include "package/decode_thread.h"

#include <atomic>
#include <string>
#include <string_view>

#include "package/archive.h"
#include "package/archive_stream.h"
#include "package/package.h"
#include "package/target_path.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "texts/texts.h"

#ifndef SETUP_EXTRACT_PAUSE_MS
#error "SETUP_EXTRACT_PAUSE_MS (the pause after each extracted file) comes from the build settings"
#endif

namespace setup {

const uint32_t kExtractPauseMs = SETUP_EXTRACT_PAUSE_MS;

// The worker's latest report, without a lock: the worker stores, the main thread takes. A taken
// value is replaced by "nothing new" (null text, progress -1). `pending` is set by the worker when
// it queues a delivery and cleared by the delivery before it takes the values: a value stored
// after the clear finds it clear and queues the next delivery; one stored before is taken by this
// one (the exchanges order the stores before the take).
struct TDecodeThread::Mailbox {
  explicit Mailbox(IDecodeView& v) : view(v) {}
  ~Mailbox() { delete status.load(); }
  Mailbox(const Mailbox&) = delete;
  Mailbox& operator=(const Mailbox&) = delete;

  // Main thread: show what is new, the status first (the file that the progress then counts).
  // The progress is taken first: a status stored before it is then taken with it.
  void Take() {
    pending.exchange(false, std::memory_order_acq_rel);
    const int32_t percent = progress.exchange(-1, std::memory_order_acq_rel);
    const std::unique_ptr<std::u16string> text(status.exchange(nullptr, std::memory_order_acq_rel));
    if (text) view.ShowStatus(*text);
    if (percent >= 0) view.ShowProgress(percent);
  }

  IDecodeView& view;
  std::atomic<std::u16string*> status{nullptr};  // owned; null: nothing new
  std::atomic<int32_t> progress{-1};             // -1: nothing new
  std::atomic<bool> pending{false};
};

TDecodeThread::TDecodeThread(InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                             const Seams& seams, Owner owner)
    : session_(session),
      resStream_(std::move(package)),
      installPath_(session.InstallPath),
      view_(view),
      folders_(seams.files),
      seams_{folders_, seams.registry, seams.folders, seams.processes, seams.links, seams.libraries, seams.clock},
      mailbox_(std::make_shared<Mailbox>(view)) {
  FreeOnTerminate = owner == Owner::Self;
  Start();
}

TDecodeThread::~TDecodeThread() {
  if (!FreeOnTerminate) WaitFor();
}

void TDecodeThread::Execute() {
  PackageResult result;
  try {
    result = Extract();
  } catch (...) {
    // Outside the guarded write only a lack of memory (or a failing view) can get here; the user
    // gets the decompression-error message instead of a progress page that waits for ever.
    result = PKG_DECODE_FAILED;
  }
  view_.PostResult({result, std::move(resStream_)});
}

PackageResult TDecodeThread::Extract() {
  if (!resStream_) return PKG_BAD_HEADER;  // no package was loaded

  PackageResult result = VerifyPackage(*resStream_);
  if (result != PKG_OK) return result;
  PackageHeader header;
  ReadPackageHeader(*resStream_, header);

  progress_ = 3;
  ShowProgress();
  status_ = Text(TextId::UnpackingStatus);
  ShowStatus();

  // The archive is decoded front to back through a window of the dictionary's size, each file's
  // bytes written as they come: the memory of a run does not grow with the product.
  ArchiveStream stream;
  result = stream.Open(*resStream_, header);
  if (result != PKG_OK) return result;
  // The digest matched, yet the table, which starts the archive, is decoded and checked whole
  // before any file is written: a record that points outside the archive makes it a damaged
  // package (same message as a size mismatch). A stream that fails anywhere gives its own result
  // instead, as when the whole archive was decoded first.
  std::string table;
  const uint64_t tableSize = static_cast<uint64_t>(header.FileCount) * kFileRecordSize;
  if (tableSize <= header.UnpackedSize) {
    result = stream.ReadInto(tableSize, table);
    if (result != PKG_OK) return result;
  }
  if (!CheckArchive(reinterpret_cast<const uint8_t*>(table.data()), header.UnpackedSize, header.FileCount).ok()) {
    result = stream.Finish();
    return result != PKG_OK ? result : PKG_BAD_SIZE;
  }

  progress_ = 8;
  ShowProgress();

  if (!session_.FileList) session_.FileList = std::make_unique<TStringList>();
  if (!session_.CmdList) session_.CmdList = std::make_unique<TStringList>();
  session_.FileList->Clear();
  session_.WriteFailure.reset();
  session_.RestoreFailures.clear();
  session_.FileList->Add(u"[Files]");

  // The install root first, so that the first folder the setup creates for it is the protected
  // one; the folders of the files below it then inherit its permissions. An existing folder (an
  // earlier installation, a folder the user made) keeps the permissions it has.
  MakeProtectedDirEx(installPath_, seams_.files);
  try {
    result = ExtractFiles(header, reinterpret_cast<const uint8_t*>(table.data()), stream);
  } catch (...) {
    result = PKG_DECODE_FAILED;  // no memory on the way: undone like any failure
  }
  if (result != PKG_OK) {
    // Failed or stopped: the earlier files come back, what this run added goes.
    for (const std::u16string& folder : folders_.Created()) journal_.FolderAdded(folder);
    for (const WriteJournal::Failure& failure : journal_.Rollback(seams_.files))
      session_.RestoreFailures.push_back({failure.path, failure.result});
    return result;
  }
  // Every file is on disk: the files kept aside can go (one in use at the next restart).
  if (journal_.Commit(seams_.files)) session_.bRestart = true;

  resStream_->Release();
  Pause();
  return PKG_DONE;
}

PackageResult TDecodeThread::ExtractFiles(const PackageHeader& header, const uint8_t* table, ArchiveStream& stream) {
  const uint32_t fileCount = header.FileCount;

  uint32_t i = 0;
  while (true) {
    if (session_.StopThread) return PKG_STOPPED;
    const FileRecord record = ReadFileRecord(table, i);
    targetPath_ = GetTargetPath(RecordName(record), installPath_, seams_.folders);
    status_ = Text(TextId::FileStatusPrefix) + targetPath_;
    ShowStatus();

    // A link inside the install folder (planted there, say, by whoever could write to it) would
    // carry the write, and the delete or move of an old file, somewhere else: such a file fails
    // like any refused write, before anything is touched.
    // Below the folder this run created protected, nothing can have been planted (RunFolders).
    const std::u16string link =
        folders_.InCreatedRoot(targetPath_) ? std::u16string() : FirstLinkBelow(installPath_, targetPath_, seams_.files);
    if (!session_.Record) session_.Record = std::make_unique<InstallRecord>();
    NoteFileBeforeWrite(*session_.Record, installPath_, targetPath_, seams_.files);  // before it is replaced
    // The file's bytes come from the stream as they are decoded (CheckArchive has bounded them:
    // they follow the previous file's). A stream that fails inside them ends the run with its
    // result, the new file gone (and the files before this one are taken back).
    PackageResult decoded = PKG_OK;
    const OsResult written = link.empty() ? WriteFile(targetPath_, stream, record.DataSize, record.LastWriteTime, decoded)
                                          : FailedWith(kErrorStoppedOnSymlink);
    if (decoded != PKG_OK) return decoded;
    if (!written.ok()) {
      // A name without a target (an unknown folder macro) is named by its record.
      session_.WriteFailure = FileFailure{targetPath_.empty() ? FromAnsi(RecordName(record)) : targetPath_, written};
      return PKG_WRITE_FAILED;
    }
    session_.FileList->Add(targetPath_);

    ++i;
    progress_ = static_cast<int32_t>(8 + static_cast<double>(i) * 92 / fileCount);
    ShowProgress();

    if (i == fileCount) {
      // The command list is what follows the last file's bytes, up to the end of the archive: the
      // whole archive, decoded to its announced size.
      std::string commands;
      const PackageResult rest = stream.ReadInto(stream.Left(), commands);
      if (rest != PKG_OK) return rest;
      session_.CmdList->LoadFromBytes(commands);
      break;
    }
    Pause();
  }
  return PKG_OK;
}

std::u16string TDecodeThread::NewFileName(const std::u16string& path) {
  // A name that is taken belongs to somebody else (or to a file of this run): never overwritten.
  for (int n = 0; n < kAsideNameAttempts; ++n) {
    std::u16string name = path + kNewFileSuffix + (n == 0 ? std::u16string() : IntToText(n));
    if (!folders_.MayHoldFile(name) || (!seams_.files.FileExists(name) && !seams_.files.DirectoryExists(name)))
      return name;
  }
  return {};
}

OsResult TDecodeThread::WriteFile(const std::u16string& path, ArchiveStream& stream, uint64_t size,
                                  std::optional<uint64_t> lastWriteTime, PackageResult& decoded) {
  IFileSystem& files = seams_.files;
  decoded = PKG_OK;
  if (path.empty()) return FailedWith(kErrorPathNotFound);  // no target: nothing to name a new file after
  const bool existed = folders_.MayHoldFile(path) && files.FileExists(path);
  if (!existed) folders_.MakeFolder(ExtractFileDir(path));
  const std::u16string fresh = NewFileName(path);
  if (fresh.empty()) return FailedWith(kErrorAlreadyExists);
  // One open for bytes, time and, where the file system can, the rename; a time that cannot be
  // set is ignored.
  OsValue<std::unique_ptr<IFileWriter>> opened = files.CreateFileWriter(fresh);
  OsResult written = opened.error();
  for (uint64_t left = size; written.ok() && left > 0;) {
    const uint8_t* data = nullptr;
    size_t count = 0;
    decoded = stream.Next(left, data, count);
    if (decoded != PKG_OK) break;
    written = (*opened)->Write(data, count);
    left -= count;
  }
  // Drops the file under its new name: closed before it is deleted.
  auto discard = [&](OsResult result) {
    if (opened) opened->reset();
    files.DeleteFile(fresh);
    return result;
  };
  if (!written.ok() || decoded != PKG_OK)  // a part written before the disk filled up, or the stream failed
    return discard(written.ok() ? FailedWith(kErrorInvalidData) : written);
  if (lastWriteTime) (*opened)->SetLastWriteTime(*lastWriteTime);
  if (existed) {
    // The earlier file is kept aside, in its own folder, until the run has succeeded: the rename
    // works for a running program too, whose file cannot be deleted now.
    const OsValue<std::u16string> aside = MoveAside(path, files);
    if (!aside) return discard(aside.error());
    journal_.FileReplaced(path, *aside);
  }
  // The complete file takes its name while still open; a writer that cannot rename is closed and
  // the file moved.
  const OsResult renamed = (*opened)->RenameTo(path);
  if (renamed.code == kErrorNotSupported) {
    const OsResult closed = (*opened)->Close();
    if (!closed.ok()) return discard(closed);
    const OsResult moved = files.MoveFile(fresh, path);
    if (!moved.ok()) return discard(moved);
  } else {
    if (!renamed.ok()) return discard(renamed);
    // Under its final name now: a close that fails still leaves a file the journal must take back.
    const OsResult closed = (*opened)->Close();
    if (!existed) journal_.FileAdded(path);
    return closed;
  }
  if (!existed) journal_.FileAdded(path);
  return kOsSuccess;
}

void TDecodeThread::ShowStatus() {
  // A text the main thread has not taken yet is replaced, and freed here.
  delete mailbox_->status.exchange(new std::u16string(status_), std::memory_order_acq_rel);
  Deliver();
}

void TDecodeThread::ShowProgress() {
  mailbox_->progress.store(progress_, std::memory_order_release);
  Deliver();
}

void TDecodeThread::Deliver() {
  if (mailbox_->pending.exchange(true, std::memory_order_acq_rel)) return;
  Queue([mailbox = mailbox_] { mailbox->Take(); });
}

void TDecodeThread::Pause() const { seams_.clock.Sleep(session_.ExtractPauseMs.value_or(kExtractPauseMs)); }

}  // namespace setup
