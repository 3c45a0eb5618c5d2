#include "envcheck/env_check.h"

#include <chrono>
#include <cstring>
#include <exception>
#include <thread>

#include "envcheck/version_compare.h"
#include "forms/form.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/processes.h"
#include "platform/registry.h"
#include "settings/config.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace setup {
namespace {

void SleepMs(uint32_t ms) {
#ifdef _WIN32
  ::Sleep(ms);
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
#endif
}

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

EnvCheckEnv SystemEnvCheckEnv(TForm* mainWindow) {
  EnvCheckEnv env;
  env.registry = &SystemRegistry();
  env.files = &SystemFileSystem();
  env.processes = &SystemProcesses();
  env.postResult = [mainWindow](PackageResult code) {
    if (mainWindow) mainWindow->PostMessage(WM_PACKAGE_RESULT, static_cast<uintptr_t>(code), 0);
  };
  env.sleep = SleepMs;
  return env;
}

DetectResult DetectInstallation(InstallSession& session, const EnvCheckEnv& env) {
  const auto value = env.registry->QueryValue(RegRoot::LocalMachine, kSetupKeyAnsi, kInstallPathValue);
  if (!value || value->data.size() > kInstallPathBufferSize) return DetectResult::NotInstalled;
  // The text of the zero-filled buffer: up to the first zero byte.
  const std::string& bytes = value->data;
  session.sOldPath = FromAnsi(std::string_view(bytes.data(), strnlen(bytes.data(), bytes.size())));

  PackageHeader header{};  // stays zero (a wrong mark) when there is no package
  if (session.ResStream) ReadPackageHeader(*session.ResStream, header);
  if (!HasPackageMagic(header)) {
    if (env.postResult) env.postResult(PKG_BAD_HEADER);
    return DetectResult::BadHeader;
  }
  const std::u16string packageVersion = FromAnsi(PackageVersionBytes(header));

  std::u16string installedVersion;
  {
    TConfig config;
    config.Open(session.sOldPath + u"Data\\User.dat");
    installedVersion = config.ReadString(u"BaseInfo", u"MainVersion", u"");
  }
  session.iCode = CompareWithInstalled(packageVersion, installedVersion);
  return DetectResult::Compared;
}

int StopRunningProduct(const InstallSession& session, const EnvCheckEnv& env) {
  int started = 0;
  for (const StopCommand& c : kStopCommands) {
    const std::u16string path = session.sOldPath + c.program;
    if (!env.files->FileExists(path)) continue;
    const std::u16string commandLine = u"\"" + path + c.tail;
    env.processes->StartHidden(ToAnsi(commandLine), false);  // a failed start is ignored
    ++started;
  }
  env.sleep(kStopPauseMs);
  return started;
}

void RunEnvironmentCheck(WaitMode mode, InstallSession& session, const EnvCheckEnv& env,
                         std::atomic<bool>& bCheckDone) {
  try {
    if (mode == WaitMode::Stop) {
      StopRunningProduct(session, env);
    } else {
      DetectInstallation(session, env);
    }
  } catch (...) {
    // Nothing to report: the check ends as if nothing was found, and the window must close.
  }
  bCheckDone.store(true, std::memory_order_release);
}

TMyThread::TMyThread(WaitMode mode, InstallSession& session, EnvCheckEnv env,
                     std::shared_ptr<std::atomic<bool>> bCheckDone)
    : mode_(mode), session_(session), env_(std::move(env)), bCheckDone_(std::move(bCheckDone)) {
  FreeOnTerminate = true;
  Start();
}

void TMyThread::Execute() { RunEnvironmentCheck(mode_, session_, env_, *bCheckDone_); }

}  // namespace setup
