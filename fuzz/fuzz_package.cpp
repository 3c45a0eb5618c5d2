// Feeds arbitrary bytes to the package reader twice: as a whole package (header checks, digest,
// decoding), and with a header that matches them so the decoder itself sees hostile streams.
#include <cstring>
#include <vector>

#include "package/md5.h"
#include "package/package.h"

namespace {

void Run(const uint8_t* data, size_t size) {
  setup::TMemoryPackageBytes package(data, size);
  setup::PackageHeader header;
  setup::ReadPackageHeader(package, header);
  // Keep the decoder's output within reach of the fuzzer's memory limit.
  if (header.UnpackedSize > (64u << 20)) return;
  // Small pieces, so the decoder is fed across piece boundaries.
  if (setup::VerifyPackage(package, 7) == setup::PKG_OK) {
    setup::TMemoryStream archive;
    setup::UnpackPackage(package, header, archive, 7);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run(data, size);

  // The same bytes as packed data behind a header with the right mark, length and digest.
  if (size >= 13) {
    uint64_t declared = 0;
    for (int i = 7; i >= 0; --i) declared = (declared << 8) | data[5 + i];
    if (declared > (64u << 20)) return 0;
  }
  std::vector<uint8_t> package(setup::kPackageHeaderSize + size);
  setup::PackageHeader header = {};
  std::memcpy(header.Magic, setup::kPackageMagic, 4);
  setup::Md5Context md5;
  setup::Md5Init(md5);
  setup::Md5Update(md5, data, size);
  setup::Md5Final(header.Digest, md5);
  header.FileCount = 1;
  header.UnpackedSize = size >= 9 ? static_cast<uint32_t>(data[5] | data[6] << 8 | data[7] << 16 | uint32_t(data[8]) << 24) : 0;
  header.PackedSize = static_cast<uint32_t>(size);
  const setup::PackageHeaderBytes head = setup::EncodePackageHeader(header);
  std::memcpy(package.data(), head.data(), head.size());
  if (size) std::memcpy(package.data() + setup::kPackageHeaderSize, data, size);
  Run(package.data(), package.size());
  return 0;
}
