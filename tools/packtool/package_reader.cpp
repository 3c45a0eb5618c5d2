/*
 * Turns package bytes into a decoded header and an unpacked archive, with failing result codes
 * becoming a ToolError that carries the caller's name for the bytes.
 */
#include "package_reader.h"

#include <string>

#include "file_io.h"
#include "tool_error.h"

namespace packtool {

void ReadAndUnpack(const std::filesystem::path& path, UnpackedPackage& out) {
  UnpackBytes(ReadWholeFile(path), PathText(path), out);
}

void UnpackBytes(const std::vector<uint8_t>& bytes, const std::string& what, UnpackedPackage& out) {
  out.archive.Clear();
  setup::TMemoryPackageBytes package(bytes.data(), bytes.size());
  setup::ReadPackageHeader(package, out.header);
  setup::PackageResult result = setup::VerifyPackage(package);
  // Unpacking runs only after verification succeeds, and either step's failure falls through to
  // the same throw below.
  if (result == setup::PKG_OK) result = setup::UnpackPackage(package, out.header, out.archive);
  if (result != setup::PKG_OK)
    throw ToolError(kExitBadPackage, what + ": " + setup::PackageResultName(result) + " (" +
                                         std::to_string(static_cast<int32_t>(result)) + ")");
}

}  // namespace packtool
