// Runs the extraction worker natively on one package, for bench/worker_bench.sh:
//   bench_worker <package> <install-folder> [pause-ms]
// Loads the package into a stream (as the setup has it in memory) and lends it to TDecodeThread,
// run with the headless synchronised-call loop on the system's seams, and prints the result, the
// wall time and the peak resident memory next to what the package itself needs (PackedSize +
// UnpackedSize). `pause-ms` replaces the worker's pause after each file (0: none).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/thread.h"
#include "file_package_bytes.h"
#include "package/decode_thread.h"
#include "package/package.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "session/install_session.h"

using namespace setup;

namespace {

class CountingView : public IDecodeView {
 public:
  void ShowStatus(const std::u16string&) override { ++statuses; }
  void ShowProgress(int32_t) override { ++updates; }
  void PostResult(DecodeResult r) override { result = static_cast<int32_t>(r.code); }
  int statuses = 0;
  int updates = 0;
  std::atomic<int32_t> result{-1};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_worker <package> <install-folder> [pause-ms]\n");
    return 2;
  }
  const unsigned pauseMs = argc > 3 ? static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)) : kExtractPauseMs;

  auto package = std::make_unique<bench::FilePackageBytes>(argv[1]);
  if (!package->Opened()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 3;
  }
  PackageHeader header;
  ReadPackageHeader(*package, header);

  std::u16string folder = FromUtf8(argv[2]);
  for (auto& c : folder)
    if (c == u'/') c = u'\\';
  InstallSession session;
  session.InstallPath = IncludeTrailingBackslash(folder);
  session.FileList = std::make_unique<TStringList>();
  session.CmdList = std::make_unique<TStringList>();

  InitSynchronize();
  CountingView view;
  const Seams system = SystemSeams();
  FixedPauseClock clock(system.clock, pauseMs);
  const Seams seams{system.files, system.registry, system.folders, system.processes, system.links, system.libraries,
                    clock};
  const auto start = std::chrono::steady_clock::now();
  new TDecodeThread(session, std::move(package), view, seams);
  while (view.result == -1) CheckSynchronize(50);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  const double peakMiB = usage.ru_maxrss / 1024.0;
  const double needMiB = (static_cast<double>(header.PackedSize) + header.UnpackedSize) / (1024.0 * 1024.0);
  std::printf("result %d files %u seconds %.3f peak_rss_mib %.1f packed_plus_unpacked_mib %.1f over_mib %.1f\n",
              static_cast<int>(view.result), header.FileCount, seconds, peakMiB, needMiB, peakMiB - needMiB);
  return view.result == static_cast<int32_t>(PKG_DONE) ? 0 : 1;
}
