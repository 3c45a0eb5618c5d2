#include "envcheck/env_check.h"

#include <cstring>
#include <exception>

#include "envcheck/version_compare.h"
#include "forms/form.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "settings/config.h"

namespace setup {
namespace {

// The programs of the installed product asked to stop, with the text appended to their quoted
// path: it closes the quote and adds the switches.
struct StopCommand {
  const char16_t* program;
  const char16_t* tail;
};
constexpr StopCommand kStopCommands[] = {
    {u"QnSvcMgr.exe", u"\" -uninstall -hide"},
    {u"QnTray.exe", u"\" -quit"},
};

}  // namespace

PostResultFn PostToWindow(TForm* mainWindow) {
  return [mainWindow](PackageResult code) {
    // The code travels as the message's wParam.
    if (mainWindow) mainWindow->PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(code), 0);
  };
}

DetectResult DetectInstallation(InstallSession& session, const Seams& seams, const PostResultFn& postResult) {
  const auto value = seams.registry.QueryValue(RegRoot::LocalMachine, kSetupKeyAnsi, kInstallPathValue);
  if (!value || value->data.size() > kInstallPathBufferSize) return DetectResult::NotInstalled;
  // The text of the zero-filled buffer: up to the first zero byte.
  const std::string& bytes = value->data;
  std::u16string folder = FromAnsi(std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size())));
  // Stop mode starts programs of this folder elevated and the automatic start extracts into it:
  // an empty, relative or drive-relative value would make both act on the current folder.
  if (!seams.files.IsAbsolutePath(folder)) return DetectResult::NotInstalled;
  // Every use appends a file name directly; either separator ends a folder for Windows.
  if (folder.back() != u'\\' && folder.back() != u'/') folder += u'\\';
  session.sOldPath = std::move(folder);

  PackageHeader header{};  // stays zero (a wrong mark) when there is no package
  if (session.ResStream) ReadPackageHeader(*session.ResStream, header);
  if (!HasPackageMagic(header)) {
    if (postResult) postResult(PKG_BAD_HEADER);
    return DetectResult::BadHeader;
  }
  const std::u16string packageVersion = FromAnsi(PackageVersionBytes(header));

  std::u16string installedVersion;
  {
    TConfig config(seams.files);
    config.Open(session.sOldPath + u"Data\\User.dat");
    installedVersion = config.ReadString(u"BaseInfo", u"MainVersion", u"");
  }
  session.iCode = CompareWithInstalled(packageVersion, installedVersion);
  session.sOldVersion = installedVersion;
  session.sPackageVersion = packageVersion;
  return DetectResult::Compared;
}

int StopRunningProduct(const InstallSession& session, const Seams& seams) {
  int started = 0;
  for (const StopCommand& c : kStopCommands) {
    const std::u16string path = session.sOldPath + c.program;
    if (!seams.files.FileExists(path)) continue;
    const std::u16string commandLine = u"\"" + path + c.tail;
    seams.processes.StartHidden(ToAnsi(commandLine), false);  // a failed start is ignored
    ++started;
  }
  seams.clock.Sleep(kStopPauseMs);
  return started;
}

void RunEnvironmentCheck(WaitMode mode, InstallSession& session, const Seams& seams, const PostResultFn& postResult,
                         std::atomic<bool>& bCheckDone) {
  try {
    if (mode == WaitMode::Stop) {
      StopRunningProduct(session, seams);
    } else {
      DetectInstallation(session, seams, postResult);
    }
  } catch (...) {
    // Nothing to report: the check ends as if nothing was found, and the window must close.
  }
  bCheckDone.store(true, std::memory_order_release);
}

TMyThread::TMyThread(WaitMode mode, InstallSession& session, const Seams& seams, PostResultFn postResult,
                     std::shared_ptr<std::atomic<bool>> bCheckDone)
    : mode_(mode),
      session_(session),
      seams_(seams),
      postResult_(std::move(postResult)),
      bCheckDone_(std::move(bCheckDone)) {
  FreeOnTerminate = true;
  Start();
}

void TMyThread::Execute() { RunEnvironmentCheck(mode_, session_, seams_, postResult_, *bCheckDone_); }

}  // namespace setup
