#include "run/install_run.h"

#include <exception>
#include <utility>

#include "actions/registration.h"
#include "platform/paths.h"
#include "run/reporting_seams.h"

namespace setup {
namespace {

// Finish: pause after each started program, in steps that keep the windows responsive.
constexpr int kFinishPauseSteps = 20;
constexpr uint32_t kFinishPauseStepMs = 50;

}  // namespace

TInstallRun::TInstallRun(std::unique_ptr<InstallSession> session, const Seams& seams, IVolumes& volumes,
                         RunServices services)
    : session_(std::move(session)),
      options_(ParseSetupCommandLine(session_->sParam)),
      reporting_(std::make_unique<ReportingSeams>(seams)),
      seams_(reporting_->Seams()),
      volumes_(volumes),
      services_(std::move(services)) {}

TInstallRun::~TInstallRun() {
  StopWorker();
  // Its result, if handed over, will never be taken now: the lent package is freed here.
  if (lentStream_ && resultPosted_.load(std::memory_order_acquire)) delete lentStream_;
  lentStream_ = nullptr;
}

// ---- Start-up ----

void TInstallRun::AddListener(std::function<void(const RunStep&)> listener) {
  listeners_.push_back(std::move(listener));
}

void TInstallRun::Report(const RunStep& step) {
  Driver().Step(step);
  for (const auto& listener : listeners_) listener(step);
}

void TInstallRun::Start(IRunDriver& driver) {
  driver_ = &driver;
  reporting_->SetSink([this](const RunStep& step) { Report(step); });
  InstallSession& session = *session_;
  Report(RunStarted{session.sParam, options_.bSilent, options_.sCmdPath});

  session.ResStream = services_.loadPackage ? services_.loadPackage() : nullptr;
  if (!session.ResStream) {
    ShowMessage(kNoPackageMessage, RunMessage::Error);
    End(SetupExitCode::NoPackage);
    return;
  }
  if (services_.loadExtractPause) session.ExtractPauseMs = services_.loadExtractPause();
  PackageHeader header{};
  ReadPackageHeader(*session.ResStream, header);
  needBytes_ = header.UnpackedSize;

  if (const PackageResult found = Driver().CheckEnvironment(session, WaitMode::Detect, seams_); found != PKG_OK) {
    // The check found no package mark: the same end as the worker's damaged package.
    Report(PackageVerdict{found});
    const ResultReaction reaction = ReactToResult(found);
    ShowMessage(reaction.message, RunMessage::Error);
    End(reaction.exitCode);
    return;
  }
  // Only the table at the archive's front is decoded here; a table that cannot be had leaves the
  // checks with the unpacked size, and the worker refuses the package before it writes.
  fileTable_ = ReadFileTable(*session.ResStream, header);

  Report(EarlierInstallFound{session.iCode, session.sOldPath, session.sOldVersion, session.sPackageVersion});
  switch (DecideEarlierInstall(session.iCode, options_.bSilent)) {
    case EarlierInstall::Ask: {
      const std::u16string question = EarlierInstallMessage(session.iCode);
      const bool yes = Driver().ConfirmEarlierInstall(question);
      Report(QuestionAnswered{question, yes});
      if (!yes) {
        End(SetupExitCode::Declined);
        return;
      }
      break;
    }
    case EarlierInstall::Refuse:
      ShowMessage(EarlierInstallMessage(session.iCode), RunMessage::Warning);
      End(SetupExitCode::NewerVersionInstalled);
      return;
    case EarlierInstall::Proceed:
      Report(QuestionAnswered{EarlierInstallMessage(session.iCode), true});
      break;
    case EarlierInstall::None:
      break;
  }

  if (session.iCode != INSTALL_NONE) Driver().CheckEnvironment(session, WaitMode::Stop, seams_);

  session.InstallPath = DefaultInstallPath(options_.sCmdPath, GetFilePath(kCsidlProgramFiles, seams_.folders));
  session.CreateLists();
  execList_.Clear();

  // With an earlier installation the run goes into its folder, by itself: exactly one worker.
  const bool automatic = ChooseStartRequest(session.iCode) == StartRequest::AutomaticStart;
  if (automatic) {
    // An upgrade cannot move the product: a "/d=" folder is not used, and the log says so.
    session.InstallPath = session.sOldPath;
    Report(InstallFolderChosen{session.InstallPath, FolderSource::EarlierInstall, options_.sCmdPath});
  }
  const std::optional<OptionsAnswer> answer = Driver().OfferOptions({session.InstallPath, needBytes_, automatic});
  if (!answer || ended_) return;
  if (automatic) {
    StartAutomatic();
    return;
  }
  SetFolder(answer->folder);
  Install(answer->agreed);
}

// ---- Options ----

std::optional<uint64_t> TInstallRun::SetFolder(const std::u16string& text) {
  folderText_ = text;
  freeBytes_.reset();
  clusterBytes_.reset();
  // A text without a drive has no disk to ask about (an empty name would mean the current one).
  if (text.empty() || ExtractFileDrive(text).empty()) return freeBytes_;
  const std::u16string root = FreeSpaceRoot(text);
  if (const OsValue<uint64_t> free = volumes_.TotalFreeBytes(root)) freeBytes_ = *free;
  if (const OsValue<uint32_t> cluster = volumes_.ClusterBytes(root); cluster && *cluster != 0) clusterBytes_ = *cluster;
  return freeBytes_;
}

uint64_t TInstallRun::DiskNeedBytes() const {
  if (!fileTable_) return needBytes_;
  return DiskBytes(*fileTable_, clusterBytes_.value_or(kAssumedClusterBytes));
}

void TInstallRun::ChooseFolder(const std::u16string& folder) {
  session_->InstallPath = NormaliseInstallPath(folder);
  Driver().ShowFolder(session_->InstallPath);
}

InstallCheck TInstallRun::Install(bool agreed) {
  if (ended_ || workerStarted_) return InstallCheck::Ok;
  if (agreed) Report(SpaceChecked{folderText_, freeBytes_, DiskNeedBytes() + kSpareBytes});
  const OsValue<std::u16string> full = volumes_.FullPathName(folderText_, kFullPathBuffer);
  InstallCheckInput input;
  input.agreed = agreed;
  input.text = folderText_;
  if (full) input.fullPath = *full;
  input.freeBytes = freeBytes_;
  input.needBytes = DiskNeedBytes();
  input.longestInstallName = fileTable_ ? fileTable_->longestInstallName : 0;
  const InstallCheck check = CheckInstall(input);
  if (check != InstallCheck::Ok) {
    ShowMessage(InstallCheckMessage(check), RunMessage::Warning);
    if (check == InstallCheck::BadFolder) Driver().FocusFolder();
    // Unattended, nobody could correct it: the run ends after the message.
    if (options_.bSilent) End(InstallCheckExitCode(check));
    return check;
  }
  session_->InstallPath = NormaliseInstallPath(*full);
  const FolderSource source = !options_.bSilent          ? FolderSource::OptionsPage
                              : options_.sCmdPath.empty() ? FolderSource::Default
                                                          : FolderSource::CommandLine;
  Report(InstallFolderChosen{session_->InstallPath, source, {}});
  Driver().ShowFolder(session_->InstallPath);
  Driver().ShowProgressPage();
  StartWorker();
  return InstallCheck::Ok;
}

void TInstallRun::StartAutomatic() {
  if (ended_ || workerStarted_) return;
  Driver().ShowProgressPage();
  StartWorker();
}

void TInstallRun::StartWorker() {
  if (workerStarted_) return;
  workerStarted_ = true;
  session_->StopThread = false;
  resultPosted_.store(false, std::memory_order_relaxed);
  lentStream_ = session_->ResStream.get();
  if (!services_.startWorker) return;
  try {
    worker_ = services_.startWorker(*session_, std::move(session_->ResStream), *this, seams_);
  } catch (...) {
    // No thread (or no memory for one): the package went with the failed start. The run ends as
    // a failed extraction, like any other.
    lentStream_ = nullptr;
    OnWorkerResult(PKG_DECODE_FAILED, nullptr);
  }
}

void TInstallRun::StopWorker() {
  if (!worker_) return;
  session_->StopThread = true;
  worker_->WaitFor();
  worker_.reset();
}

// ---- The worker's reports ----

void TInstallRun::ShowStatus(const std::u16string& status) { Driver().ShowStatus(status); }

void TInstallRun::ShowProgress(int32_t progress) { Driver().ShowProgress(progress); }

void TInstallRun::PostResult(DecodeResult result) {
  IPackageBytes* const stream = result.ResStream.get();
  // Once handed over, the result owns the stream; a refused hand-over leaves it to be freed here.
  if (Driver().PostWorkerResult(result.code, stream)) {
    result.ResStream.release();
    resultPosted_.store(true, std::memory_order_release);
  }
}

void TInstallRun::OnWorkerResult(PackageResult code, IPackageBytes* handedBack) {
  if (lentStream_ && handedBack == lentStream_) {
    session_->ResStream.reset(lentStream_);
    lentStream_ = nullptr;
    // Handing over its result was the worker's last act: it is ending, if not ended.
    if (worker_) worker_->WaitFor();
    worker_.reset();
  }
  // Every result is reacted to, as it comes (only one worker runs, so a second one is a fault).
  session_->StopThread = true;
  Report(PackageVerdict{code});
  const ResultReaction reaction = ReactToResult(code);
  if (!reaction.success) {
    // The worker has undone what it wrote: the manifest, settings, registration and uninstall
    // entry of an earlier installation are left as they are, and a fresh one leaves nothing.
    // A stopped worker has nothing to say: whoever stopped it ended the run.
    if (reaction.message)
      ShowMessage(WorkerFailureMessage(reaction, session_->WriteFailure, session_->RestoreFailures), RunMessage::Error);
    End(reaction.exitCode);
    return;
  }
  ActionContext context{*session_, *this, execList_, seams_};
  if (services_.installActions) services_.installActions(context);
  if (services_.saveUninstallData) services_.saveUninstallData(*session_, seams_);
  if (services_.writeUninstallInfo) services_.writeUninstallInfo(*session_, seams_);
}

// ---- The install actions' view ----

void TInstallRun::SetStatus(const std::u16string& text) { Driver().ShowStatus(text); }

void TInstallRun::AdvanceProgress(int delta) { Driver().AdvanceProgress(delta); }

void TInstallRun::ProcessMessages() { Driver().ProcessMessages(); }

void TInstallRun::ShowPartnerOption() {
  partnerOffered_ = true;
  Driver().OfferPartner();
}

// The actions end with the finish page, or unattended with the finish itself (the programs start
// before the manifest and the uninstall entry are written, which follow the actions).
void TInstallRun::ShowFinishPage() {
  if (const std::optional<bool> partner = Driver().OfferFinish()) Finish(*partner);
}

void TInstallRun::Finish() { Finish(partnerOffered_); }

void TInstallRun::CommandCarriedOut(const std::u16string& line, bool ok) { Report(setup::CommandCarriedOut{line, ok}); }

// ---- Finish and end ----

void TInstallRun::Finish(bool partnerTicked) {
  if (finishing_ || ended_) return;
  finishing_ = true;
  Driver().ProcessMessages();
  ActionContext context{*session_, *this, execList_, seams_};
  for (int i = 0; i < execList_.Count(); ++i) {
    const std::u16string entry = execList_[i];
    if (services_.doWinExec) services_.doWinExec(context, entry);
    for (int step = 0; step < kFinishPauseSteps; ++step) {
      seams_.clock.Sleep(kFinishPauseStepMs);
      Driver().ProcessMessages();
    }
  }
  if (partnerTicked) {
    const std::u16string partner = session_->InstallPath + u"Pellinor\\PellinorSetup.exe";
    if (seams_.files.FileExists(partner)) seams_.processes.StartProgram(partner);
  }
  End(SetupExitCode::Installed);
}

void TInstallRun::Cancel() {
  if (ended_) return;
  End(SetupExitCode::Cancelled);
}

void TInstallRun::ShowMessage(const std::u16string& text, RunMessage kind) {
  Report(MessageShown{text});
  Driver().Message(text, kind);
}

void TInstallRun::End(SetupExitCode code) {
  if (ended_) return;
  ended_ = true;
  exitCode_ = code;
  Report(RunEnded{code});
  Driver().End(code);
}

}  // namespace setup
