// Runs the extraction worker for real: loads a package file into a stream, lends it to
// TDecodeThread with a hidden result window, runs a message loop until WM_PACKAGE_RESULT arrives, and prints
// what happened (UTF-8) for the calling script:
//   result <code>
//   progress <p1> <p2> ...
//   statuses <count>
//   restart <0|1>
//   file <path>          one line per FileList entry after "[Files]"
//   command <line>       one line per CmdList entry
//   handed_back <0|1>    the result brought the lent stream back
//   peak_working_set_mib, packed_plus_unpacked_mib, over_mib: memory against the package's needs
// Usage: worker_wine_check.exe <package> <install-folder ending in \> [pause-ms] [idle]
// With "idle" the main thread shows nothing while the worker runs: it waits for the result message
// alone, and only then runs what the worker queued (the worker must not wait for it).
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/thread.h"
#include "package/decode_thread.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/seams.h"
#include "platform/text.h"
#include "session/install_session.h"

using namespace setup;

namespace {

class WindowView : public IDecodeView {
 public:
  explicit WindowView(HWND window) : window_(window) {}
  void ShowStatus(const std::u16string&) override { ++statuses; }
  void ShowProgress(int32_t p) override { progress.push_back(p); }
  // The stream is kept before the post, so the message loop sees it once the message has come.
  void PostResult(DecodeResult result) override {
    handedBack = std::move(result.ResStream);
    ::PostMessageA(window_, WM_PACKAGE_RESULT, static_cast<WPARAM>(result.code), 0);
  }

  int statuses = 0;
  std::vector<int32_t> progress;
  std::unique_ptr<IPackageBytes> handedBack;

 private:
  HWND window_;
};

void PrintLine(const std::string& utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: worker_wine_check <package> <install-folder> [pause-ms]\n");
    return 2;
  }
  const unsigned pauseMs = argc > 3 ? static_cast<unsigned>(std::wcstoul(argv[3], nullptr, 10)) : kExtractPauseMs;
  const bool idle = argc > 4 && std::wstring(argv[4]) == L"idle";

  std::unique_ptr<IPackageBytes> stream;
  {
    // The file's bytes are released once copied, so that only the stream holds the package.
    auto package = SystemFileSystem().ReadFile(FromW(argv[1]));
    if (!package) {
      std::fprintf(stderr, "cannot read the package\n");
      return 3;
    }
    stream = std::make_unique<TMemoryPackageBytes>(package->data(), package->size());
  }
  PackageHeader loaded;
  ReadPackageHeader(*stream, loaded);
  const uint32_t packedSize = loaded.PackedSize;
  const uint32_t unpackedSize = loaded.UnpackedSize;
  const IPackageBytes* const lent = stream.get();
  InstallSession session;
  session.InstallPath = FromW(argv[2]);
  session.FileList = std::make_unique<TStringList>();
  session.CmdList = std::make_unique<TStringList>();

  InitSynchronize();
  HWND window = ::CreateWindowExW(0, L"STATIC", L"worker check", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
  WindowView view(window);
  const Seams system = SystemSeams();
  FixedPauseClock clock(system.clock, pauseMs);
  const Seams seams{system.files, system.registry, system.folders, system.processes, system.links, system.libraries,
                    clock};
  const DWORD start = ::GetTickCount();
  new TDecodeThread(session, std::move(stream), view, seams);

  int result = -1;
  MSG msg;
  if (idle) {
    // Only the result message is taken from the queue; the synchronisation window's wait.
    const DWORD deadline = ::GetTickCount() + 30000;
    while (result < 0 && ::GetTickCount() < deadline) {
      if (::PeekMessageW(&msg, window, WM_PACKAGE_RESULT, WM_PACKAGE_RESULT, PM_REMOVE)) {
        result = static_cast<int>(msg.wParam);
      } else {
        ::Sleep(5);
      }
    }
    if (result < 0) {
      std::printf("result none: the worker waited for the main thread\n");
      return 1;
    }
  }
  while (result < 0 && ::GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.hwnd == window && msg.message == WM_PACKAGE_RESULT) {
      result = static_cast<int>(msg.wParam);
      continue;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  const DWORD elapsed = ::GetTickCount() - start;
  CheckSynchronize();  // the last reports, queued before the result, as the main window shows them

  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &memory, sizeof memory);
  const double peakMiB = memory.PeakWorkingSetSize / (1024.0 * 1024.0);
  const double needMiB = (static_cast<double>(packedSize) + unpackedSize) / (1024.0 * 1024.0);

  std::printf("result %d\n", result);
  std::string line = "progress";
  for (int32_t p : view.progress) line += " " + std::to_string(p);
  PrintLine(line);
  std::printf("statuses %d\nrestart %d\nmilliseconds %lu\nhanded_back %d\n", view.statuses,
              session.bRestart ? 1 : 0, static_cast<unsigned long>(elapsed), view.handedBack.get() == lent ? 1 : 0);
  std::printf("peak_working_set_mib %.1f\npacked_plus_unpacked_mib %.1f\nover_mib %.1f\n", peakMiB, needMiB,
              peakMiB - needMiB);
  for (int i = 1; i < session.FileList->Count(); ++i) PrintLine("file " + ToUtf8((*session.FileList)[i]));
  for (int i = 0; i < session.CmdList->Count(); ++i) PrintLine("command " + ToUtf8((*session.CmdList)[i]));
  std::fflush(stdout);
  return result == static_cast<int>(PKG_DONE) ? 0 : 1;
}
