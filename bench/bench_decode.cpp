// Times the setup's own package code on one file, for bench/package_bench.sh:
//   bench_decode unpack <package>   VerifyPackage + UnpackPackage, as the extraction worker runs them
//   bench_decode decode <stream>    TSevenZipClass::DecodeBuffer on a bare LZMA-alone stream
//   bench_decode md5 <file>         MD5 of the file, printed as md5sum does
// Each reads the whole file first (as the setup has its package in memory) and exits non-zero
// when the code reports a failure.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "package/md5.h"
#include "package/package.h"

namespace {

bool ReadAll(const char* path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  uint8_t chunk[1 << 16];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) out.insert(out.end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_decode unpack|decode|md5 <file>\n");
    return 2;
  }
  const std::string mode = argv[1];
  std::vector<uint8_t> data;
  if (!ReadAll(argv[2], data)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 3;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int code = 0;
  if (mode == "unpack") {
    setup::TMemoryStream stream;
    stream.Write(data.data(), data.size());
    std::vector<uint8_t>().swap(data);
    setup::PackageHeader header;
    setup::ReadPackageHeader(stream, header);
    setup::PackedBuffer packed;
    code = setup::VerifyPackage(stream, packed);
    if (code == setup::PKG_OK) code = setup::UnpackPackage(packed, header.PackedSize, header.UnpackedSize, stream);
    if (code != setup::PKG_OK) std::fprintf(stderr, "%s (%d)\n", setup::PackageResultName(code), code);
  } else if (mode == "decode") {
    setup::TMemoryStream output;
    setup::TSevenZipClass decoder;
    if (!decoder.DecodeBuffer(data.data(), data.size(), output)) code = 1;
  } else if (mode == "md5") {
    setup::Md5Context context;
    setup::Md5Init(context);
    setup::Md5Update(context, data.data(), data.size());
    uint8_t digest[16];
    setup::Md5Final(digest, context);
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
