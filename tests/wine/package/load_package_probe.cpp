// Loads the package resource of its own module and runs the extraction worker's first phase.
// Exit code: the result code (0 when sound); 20 when LoadPackage finds no package (no stream);
// 21 when the archive is not what the header promises. Prints the header's version and counts.
#include <cstdio>
#include <memory>

#include "package/load_package.h"
#include "package/package.h"

int main() {
  using namespace setup;
  const std::unique_ptr<TMemoryStream> ResStream = LoadPackage();
  if (!ResStream) {
    std::printf("no package, ResStream null\n");
    return 20;
  }
  const uint64_t loaded = ResStream->Size();
  const bool atEnd = ResStream->Position() == loaded;
  PackageHeader header;
  ReadPackageHeader(*ResStream, header);
  PackedBuffer packed;
  PackageResult result = VerifyPackage(*ResStream, packed);
  if (result == PKG_OK) result = UnpackPackage(packed, header.PackedSize, header.UnpackedSize, *ResStream);
  std::printf("loaded %llu bytes (position at end: %d), version %s, %u files, result %s\n",
              static_cast<unsigned long long>(loaded), atEnd ? 1 : 0, PackageVersionBytes(header).c_str(),
              header.FileCount, PackageResultName(result));
  if (result != PKG_OK) return static_cast<int>(result);
  return ResStream->Size() == header.UnpackedSize && header.FileCount == 2 && atEnd ? 0 : 21;
}
