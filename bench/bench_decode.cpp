// Times the setup's own package code on one file, for bench/package_bench.sh:
//   bench_decode unpack <package>   VerifyPackage + UnpackPackage, as the extraction worker runs them
//   bench_decode decode <stream>    TSevenZipClass::Decode on a bare LZMA-alone stream
//   bench_decode md5 <file>         MD5 of the file read in pieces, printed as md5sum does
// unpack and decode read the file in pieces as they go, as the setup reads its own file; each
// exits non-zero when the code reports a failure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_package_bytes.h"
#include "package/md5.h"
#include "package/package.h"

namespace {

// MD5 of a file read in 32 KiB pieces, the way md5sum reads, so both time the digest itself.
bool Md5OfFile(const char* path, uint8_t digest[16]) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  setup::Md5Context context;
  setup::Md5Init(context);
  static uint8_t chunk[32 * 1024];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) setup::Md5Update(context, chunk, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  setup::Md5Final(digest, context);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_decode unpack|decode|md5 <file>\n");
    return 2;
  }
  const std::string mode = argv[1];
  bench::FilePackageBytes file(argv[2]);
  if (!file.Opened()) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 3;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int code = 0;
  if (mode == "unpack") {
    setup::PackageHeader header;
    setup::ReadPackageHeader(file, header);
    setup::TMemoryStream archive;
    setup::PackageResult result = setup::VerifyPackage(file);
    if (result == setup::PKG_OK) result = setup::UnpackPackage(file, header, archive);
    code = static_cast<int>(result);
    if (result != setup::PKG_OK) std::fprintf(stderr, "%s (%d)\n", setup::PackageResultName(result), code);
  } else if (mode == "decode") {
    setup::TMemoryStream output;
    setup::TSevenZipClass decoder;
    if (!decoder.Decode(file, 0, file.Size(), output, setup::kPackagePieceSize)) code = 1;
  } else if (mode == "md5") {
    uint8_t digest[16];
    if (!Md5OfFile(argv[2], digest)) {
      std::fprintf(stderr, "cannot read %s\n", argv[2]);
      return 3;
    }
    for (uint8_t b : digest) std::printf("%02x", b);
    std::printf("  %s\n", argv[2]);
  } else {
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
  }
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  if (std::getenv("BENCH_VERBOSE")) std::fprintf(stderr, "%s: %.1f ms in process\n", mode.c_str(), ms);
  return code;
}
