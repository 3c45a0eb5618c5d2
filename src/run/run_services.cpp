// The setup's own parts behind a run: the package resource, the extraction worker, the install
// actions and the program starts.
#include "actions/launch.h"
#include "actions/registration.h"
#include "package/decode_thread.h"
#include "package/load_package.h"
#include "run/install_run.h"

namespace setup {

// Fills each service with a lambda that only forwards to the real part. The lambdas capture
// nothing: session, view, context and seams come in with each call.
RunServices RunServices::Standard() {
  RunServices s;
  s.loadPackage = [] { return LoadPackage(); };
  s.loadExtractPause = [] { return LoadExtractPause(); };
  s.startWorker = [](InstallSession& session, std::unique_ptr<IPackageBytes> package, IDecodeView& view,
                     const Seams& seams) -> std::unique_ptr<TThread> {
    // The package moves into the worker here, so the caller's pointer is empty afterwards. The
    // thread object itself belongs to whoever holds the returned pointer.
    return std::make_unique<TDecodeThread>(session, std::move(package), view, seams, TDecodeThread::Owner::Caller);
  };
  s.installActions = [](ActionContext& context) { InstallActions(context); };
  s.saveUninstallData = [](const InstallSession& session, const Seams& seams) {
    // Only the file seam is passed on; the uninstall information below takes the registry seam as
    // well.
    SaveUninstallData(session, seams.files);
  };
  s.writeUninstallInfo = [](const InstallSession& session, const Seams& seams) {
    WriteUninstallInfo(session, seams.files, seams.registry);
  };
  s.doWinExec = [](ActionContext& context, const std::u16string& arguments) { DoWinExec(context, arguments); };
  return s;
}

}  // namespace setup
