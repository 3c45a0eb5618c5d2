#include "package/decode_thread.h"

#include <atomic>
#include <string_view>

#include "package/archive.h"
#include "package/package.h"
#include "package/target_path.h"
#include "package/unpack_thread.h"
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

  // The archive is decoded on a second thread while this one writes the files whose bytes are
  // complete. Leaving this function on any way stops the decoder and waits for it (`unpacker`
  // goes before `ready`; the archive is a member).
  package_ = std::make_unique<TMemoryStream>();
  ReadyCount ready;
  TUnpackThread unpacker(*resStream_, header, *package_, ready);
  // The digest matched, yet the table is checked whole before any file is written: a record that
  // points outside the archive makes it a damaged package (same message as a size mismatch). A
  // decoder that fails first gives its own result, as when the whole archive came first.
  const uint64_t table = static_cast<uint64_t>(header.FileCount) * kFileRecordSize;
  if (!ready.WaitFor(table)) return ResultShortOf(unpacker);
  if (!CheckArchive(package_->Memory(), header.UnpackedSize, header.FileCount).ok()) return ResultShortOf(unpacker);

  progress_ = 8;
  ShowProgress();

  if (!session_.FileList) session_.FileList = std::make_unique<TStringList>();
  if (!session_.CmdList) session_.CmdList = std::make_unique<TStringList>();
  session_.FileList->Clear();
  session_.FileList->Add(u"[Files]");

  // The install root first, so that the first folder the setup creates for it is the protected
  // one; the folders of the files below it then inherit its permissions. An existing folder (an
  // earlier installation, a folder the user made) keeps the permissions it has.
  MakeProtectedDirEx(installPath_, seams_.files);
  result = ExtractFiles(header, unpacker, ready);
  if (result != PKG_OK) return result;

  package_.reset();
  resStream_->Release();
  Pause();
  return PKG_DONE;
}

PackageResult TDecodeThread::ResultShortOf(TUnpackThread& unpacker) {
  const PackageResult decoded = unpacker.Result();
  return decoded != PKG_OK ? decoded : PKG_BAD_SIZE;
}

PackageResult TDecodeThread::ExtractFiles(const PackageHeader& header, TUnpackThread& unpacker, ReadyCount& ready) {
  const uint32_t fileCount = header.FileCount;
  const uint8_t* archive = package_->Memory();  // sized before the decoder published anything
  const uint64_t dataArea = static_cast<uint64_t>(fileCount) * kFileRecordSize;

  uint32_t i = 0;
  while (!session_.StopThread) {
    const FileRecord record = ReadFileRecord(archive, i);
    targetPath_ = GetTargetPath(RecordName(record), installPath_, seams_.folders);
    status_ = Text(TextId::FileStatusPrefix) + targetPath_;
    ShowStatus();

    // The bytes are saved straight from the archive in memory (CheckArchive has bounded them).
    const uint64_t dataStart = dataArea + record.DataOffset;
    // The file's bytes are complete once the decoder has passed them. A decoder that ends short of
    // them ends the run with its result; the files before this one stay written.
    if (!ready.WaitFor(dataStart + record.DataSize)) return ResultShortOf(unpacker);
    // A link inside the install folder (planted there, say, by whoever could write to it) would
    // carry the write, and the delete or move of an old file, somewhere else: such a file fails
    // like any refused write, before anything is touched.
    // Below the folder this run created protected, nothing can have been planted (RunFolders).
    const std::u16string link =
        folders_.InCreatedRoot(targetPath_) ? std::u16string() : FirstLinkBelow(installPath_, targetPath_, seams_.files);
    if (!session_.Record) session_.Record = std::make_unique<InstallRecord>();
    NoteFileBeforeWrite(*session_.Record, installPath_, targetPath_, seams_.files);  // before it is replaced
    if (link.empty()) MakeRoomFor(targetPath_);
    try {
      if (!link.empty())
        throw OsError("not written through a link: " + ToUtf8(link), FailedWith(kErrorStoppedOnSymlink));
      // One open for bytes and time; a time that cannot be set is ignored.
      seams_.files.SaveToFile(targetPath_, archive + dataStart, record.DataSize, record.LastWriteTime);
    } catch (...) {
      // The file is skipped; its path is still listed below.
    }
    session_.FileList->Add(targetPath_);

    ++i;
    progress_ = static_cast<int32_t>(8 + static_cast<double>(i) * 92 / fileCount);
    ShowProgress();

    if (i == fileCount) {
      // The command list is what follows the last file's bytes, up to the end of the archive: the
      // whole archive, decoded to its announced size.
      const PackageResult decoded = unpacker.Result();
      if (decoded != PKG_OK) return decoded;
      const uint64_t commandsStart = dataStart + record.DataSize;
      session_.CmdList->LoadFromBytes(std::string_view(reinterpret_cast<const char*>(archive) + commandsStart,
                                              static_cast<size_t>(header.UnpackedSize - commandsStart)));
      break;
    }
    Pause();
  }
  return PKG_OK;
}

void TDecodeThread::MakeRoomFor(const std::u16string& path) {
  IFileSystem& files = seams_.files;
  if (!folders_.MayHoldFile(path) || !files.FileExists(path)) {
    folders_.MakeFolder(ExtractFileDir(path));
    return;
  }
  if (files.DeleteFile(path)) return;
  // In use or protected: move it aside to a free name (".tmp", ".tmp1", ...: a name that is taken
  // belongs to somebody else) and have Windows delete it at the next restart. Only a file that was
  // moved is scheduled; when it cannot be moved, the write below fails and skips the file.
  const OsValue<std::u16string> aside = MoveAside(path, files);
  if (!aside) return;
  files.ScheduleDeleteAtReboot(*aside);  // a refusal leaves a stray file, nothing worse
  session_.bRestart = true;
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

void TDecodeThread::Pause() const { seams_.clock.Sleep(kExtractPauseMs); }

}  // namespace setup
