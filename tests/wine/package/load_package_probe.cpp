// Loads the package resource of its own module, from its own file, and runs the extraction
// worker's first phase on it. Exit code: the result code (0 when sound); 20 when LoadPackage finds
// no package; 21 when the archive is not what the header promises. Prints the header's version
// and counts.
#include <cstdio>
#include <memory>

#include "package/load_package.h"
#include "package/package.h"

int main() {
  using namespace setup;
  const std::unique_ptr<IPackageBytes> ResStream = LoadPackage();
  if (!ResStream) {
    std::printf("no package, ResStream null\n");
    return 20;
  }
  const uint64_t loaded = ResStream->Size();
  PackageHeader header;
  ReadPackageHeader(*ResStream, header);
  // Small pieces, so that many reads at offsets of the file are made.
  PackageResult result = VerifyPackage(*ResStream, 4096);
  TMemoryStream archive;
  if (result == PKG_OK) result = UnpackPackage(*ResStream, header, archive, 4096);
  std::printf("loaded %llu bytes, version %s, %u files, result %s\n", static_cast<unsigned long long>(loaded),
              PackageVersionBytes(header).c_str(), header.FileCount, PackageResultName(result));
  if (result != PKG_OK) return static_cast<int>(result);
  return archive.Size() == header.UnpackedSize && header.FileCount == 2 ? 0 : 21;
}
