// TInstallRun: one run of the setup, from the parsed command line to the exit code. It owns the
// install session and the sequence: the package, the environment check, the earlier
// installation, the install folder and its checks, the extraction worker and its result, the
// install actions, the manifest, the uninstall entry, the finish and its programs. It has no
// window: it asks and reports through the IRunDriver it is started with (run_driver.h), which the
// main window, the unattended run and packtool's plan implement.
//
// The sequence (each step runs only when the one before did not end the run):
//   Start:   command line; package (none: message, NoPackage); environment check (damaged:
//            message, DamagedPackage); earlier installation (newer: message, NewerVersionInstalled;
//            older or same: the question unless unattended, not Yes: Declined); the product is
//            stopped (earlier installation); lists; install folder; the options page.
//   Install: the agreement, the folder (its full form, its kind, its names), the free space as
//            the disk counts the files, the length of the longest file path (each: message, and
//            unattended the run ends with its code); the folder normalised; the progress page; the worker.
//            An earlier installation's folder is taken without these checks (StartAutomatic).
//   OnWorkerResult: failure (the worker has undone its files): message, the failure's code, and
//            nothing else written;
//            success: install actions (settings, setup key, hardware id, command pass, then the
//            finish page, or unattended the finish itself), manifest, uninstall entry.
//   Finish:  the queued programs (a pause of about one second after each), the partner's setup
//            when ticked, Installed.
//   Cancel:  Cancelled (before the worker starts; the driver closes).
//
// Every side effect on the machine goes through the seams the run was given, wrapped so that each
// one is also handed to the driver as a RunStep; the run adds its messages and its end.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/action_context.h"
#include "base/string_list.h"
#include "base/thread.h"
#include "package/decode_thread.h"
#include "package/file_table.h"
#include "platform/seams.h"
#include "platform/volumes.h"
#include "run/install_rules.h"
#include "run/run_driver.h"
#include "session/exit_code.h"
#include "session/install_session.h"

namespace setup {

class ReportingSeams;

// The setup's own parts that a run drives; tests replace them with fakes.
struct RunServices {
  // The package the setup carries; null when it carries none.
  std::function<std::unique_ptr<IPackageBytes>()> loadPackage;
  // The per-file pause the setup carries beside its package (package/extract_pause.h); none: the
  // build's own. May be empty.
  std::function<std::optional<uint32_t>()> loadExtractPause;
  // Starts the extraction worker on `session`, lending it `package`, reporting to `view`; the
  // package comes back with the result (IDecodeView::PostResult). Returns the running worker,
  // which the run deletes (the deletion waits for the worker to end), or null when nothing runs
  // that the run must wait for. Throws when no worker can be started.
  std::function<std::unique_ptr<TThread>(InstallSession& session, std::unique_ptr<IPackageBytes> package,
                                         IDecodeView& view, const Seams& seams)>
      startWorker;
  // Registration after a successful extraction (actions/registration.h).
  std::function<void(ActionContext&)> installActions;
  std::function<void(const InstallSession&, const Seams&)> saveUninstallData;
  std::function<void(const InstallSession&, const Seams&)> writeUninstallInfo;
  // Starts one ExecList entry (WINEXEC arguments).
  std::function<void(ActionContext&, const std::u16string& arguments)> doWinExec;

  // The setup's own: the package resource, the worker, the registration, the program starts.
  static RunServices Standard();
};

class TInstallRun final : private IDecodeView, private IInstallView {
 public:
  // `session` holds the command line's parameter part (sParam). `seams` and `volumes` must outlive
  // the run.
  TInstallRun(std::unique_ptr<InstallSession> session, const Seams& seams, IVolumes& volumes, RunServices services);
  // A worker still running is told to stop before its next file and waited for (it writes into
  // the session and reports to the run); its queued reports still run during the wait.
  ~TInstallRun() override;
  TInstallRun(const TInstallRun&) = delete;
  TInstallRun& operator=(const TInstallRun&) = delete;

  // The command line's options (parsed at construction).
  const SetupCommandLine& Options() const { return options_; }

  // A listener of every step besides the driver (the log): called in the same order, on the same
  // threads as IRunDriver::Step. Add listeners before Start; each must outlive the run.
  void AddListener(std::function<void(const RunStep&)> listener);

  // Runs the start-up with `driver`, which must outlive the run, up to the options page (or,
  // when the driver answers it at once, on into the worker).
  void Start(IRunDriver& driver);

  // The folder as typed on the options page: asks its disk's free space and cluster size, kept
  // for Install's check. Returns the free bytes; nothing when the text names no drive or the disk
  // is unknown.
  std::optional<uint64_t> SetFolder(const std::u16string& text);
  // The folder picker's answer: normalised, it becomes the install folder and is shown.
  void ChooseFolder(const std::u16string& folder);
  // The install button: the checks in order, then the worker. Returns the failed check (its
  // message shown; unattended, the run has ended with its code) or Ok (the worker started, once
  // per run).
  InstallCheck Install(bool agreed);
  // The automatic start into an earlier installation's folder.
  void StartAutomatic();
  // Main thread: the worker's result, with the package it hands back (adopted only when it is the
  // one the worker was lent; `handedBack` is then owned by the run).
  void OnWorkerResult(PackageResult code, IPackageBytes* handedBack);
  // The finish button: `partnerTicked` starts the partner's setup when it is there.
  void Finish(bool partnerTicked);
  // Closed before the install (options page, or the system): Cancelled.
  void Cancel();
  // Tells a running worker to stop before its next file and waits for it to end.
  void StopWorker();

  bool Ended() const { return ended_; }
  // How the run ended so far: Cancelled until a path ends it.
  SetupExitCode ExitCode() const { return exitCode_; }
  bool WorkerStarted() const { return workerStarted_; }
  uint64_t NeedBytes() const { return needBytes_; }
  // The bytes the package's files take on the disk of the folder last set (whole clusters): the
  // space check's count. The unpacked size when the file table could not be read before the
  // worker (which then refuses the package).
  uint64_t DiskNeedBytes() const;
  std::optional<uint64_t> FreeBytes() const { return freeBytes_; }
  InstallSession& Session() { return *session_; }
  // The seams as the run uses them: every call is also reported as a step.
  const Seams& RunSeams() const { return seams_; }
  TStringList& ExecList() { return execList_; }

 private:
  // IDecodeView: the worker's reports, passed on to the driver.
  void ShowStatus(const std::u16string& status) override;
  void ShowProgress(int32_t progress) override;
  void PostResult(DecodeResult result) override;
  // IInstallView: the install actions' view of the pages.
  void SetStatus(const std::u16string& text) override;
  void AdvanceProgress(int delta) override;
  void ProcessMessages() override;
  void ShowPartnerOption() override;
  void ShowFinishPage() override;
  bool IsSilent() const override { return options_.bSilent; }
  void Finish() override;
  void CommandCarriedOut(const std::u16string& line, bool ok) override;

  void StartWorker();
  void Report(const RunStep& step);
  void ShowMessage(const std::u16string& text, RunMessage kind);
  void End(SetupExitCode code);
  IRunDriver& Driver() { return *driver_; }

  std::unique_ptr<InstallSession> session_;
  const SetupCommandLine options_;
  std::unique_ptr<ReportingSeams> reporting_;
  const Seams seams_;
  IVolumes& volumes_;
  RunServices services_;
  IRunDriver* driver_ = nullptr;
  std::vector<std::function<void(const RunStep&)>> listeners_;

  uint64_t needBytes_ = 0;
  std::u16string folderText_;
  std::optional<uint64_t> freeBytes_;
  std::optional<uint32_t> clusterBytes_;
  // The package's file table, read at the start for the space and length checks.
  std::optional<FileTable> fileTable_;
  bool workerStarted_ = false;
  bool partnerOffered_ = false;
  bool finishing_ = false;
  bool ended_ = false;
  SetupExitCode exitCode_ = SetupExitCode::Cancelled;
  TStringList execList_;
  // The package lent to the running worker, compared with the result's handed-back one; owned by
  // the worker, then by its posted result.
  IPackageBytes* lentStream_ = nullptr;
  std::atomic<bool> resultPosted_{false};
  std::unique_ptr<TThread> worker_;
};

}  // namespace setup
