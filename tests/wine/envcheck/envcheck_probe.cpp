// Runs the wait window of the environment check for real and prints what it left behind.
//
//   envcheck_probe detect <mark> <version>   package header with this 4-byte mark and version
//   envcheck_probe stop <old folder>         stop mode over that folder (with trailing "\")
//   envcheck_probe settings <file> <version> writes BaseInfo/MainVersion with TConfig
//
// Output lines (UTF-8): "iCode=<n>", "sOldPath=<text>", "posted=<codes, comma-separated>",
// "ticks=<timer ticks seen>", "closed_ms=<n>" (from showing the window to the tick closing it).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "envcheck/wait_form.h"
#include "forms/application.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/seams.h"
#include "platform/text.h"
#include "session/install_session.h"
#include "settings/config.h"

using namespace setup;

namespace {

// Stands in for the main window: collects the results posted to it.
class ProbeMain : public TForm {
 public:
  std::vector<uintptr_t> posted;
  intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled) override {
    if (msg == WM_PACKAGE_RESULT) {
      posted.push_back(wParam);
      handled = true;
      return 0;
    }
    return TForm::HandleMessage(msg, wParam, lParam, handled);
  }
};

std::u16string Arg(int argc, wchar_t** argv, int i) { return i < argc ? FromW(argv[i]) : std::u16string(); }

int Usage() {
  std::fprintf(stderr, "usage: envcheck_probe detect <mark> <version> | stop <folder> | settings <file> <version>\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const std::u16string mode = Arg(argc, argv, 1);
  if (mode == u"settings" && argc == 4) {
    TConfig config(SystemFileSystem());
    config.Open(Arg(argc, argv, 2));
    config.WriteString(u"BaseInfo", u"MainVersion", Arg(argc, argv, 3));
    return 0;
  }
  InstallSession session;
  WaitMode waitMode = WaitMode::Detect;
  if (mode == u"detect" && argc == 4) {
    const std::string mark = ToAnsi(Arg(argc, argv, 2));
    const std::string version = ToAnsi(Arg(argc, argv, 3));
    PackageHeader h{};
    std::memcpy(h.Magic, mark.data(), std::min<size_t>(mark.size(), 4));
    std::memcpy(h.Version, version.data(), std::min(version.size(), sizeof h.Version));
    session.ResStream = std::make_unique<TMemoryPackageBytes>(&h, sizeof h);
    waitMode = WaitMode::Detect;
  } else if (mode == u"stop" && argc == 3) {
    session.sOldPath = Arg(argc, argv, 2);
    waitMode = WaitMode::Stop;
  } else {
    return Usage();
  }

  Application().Initialize();
  InitSynchronize();
  ProbeMain main;
  main.HandleNeeded();  // a real window to receive the posted result, never shown
  // As RunWaitWindow, with the window's ticks timed. The figure that matters is the time of the
  // closing tick: hiding a window under a bare X server can wait for a window manager first.
  int ticks = 0;
  ULONGLONG closedMs = 0;
  {
    TWaitForm form(&main, session, waitMode, SystemSeams());
    const auto tick = form.Timer1.OnTimer;
    const ULONGLONG start = GetTickCount64();
    form.Timer1.OnTimer = [&](TTimer* sender) {
      ++ticks;
      tick(sender);
      if (!form.Timer1.Enabled()) closedMs = GetTickCount64() - start;
    };
    form.ShowModal();
  }
  Application().ProcessMessages();  // the posted result, if any

  std::string posted;
  for (uintptr_t code : main.posted) {
    if (!posted.empty()) posted += ',';
    posted += std::to_string(code);
  }
  std::printf("iCode=%d\nsOldPath=%s\nposted=%s\nticks=%d\nclosed_ms=%llu\n", static_cast<int>(session.iCode),
              ToUtf8(session.sOldPath).c_str(), posted.c_str(), ticks, static_cast<unsigned long long>(closedMs));
  return 0;
}
