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
  out.archive.Write(bytes.data(), bytes.size());
  setup::ReadPackageHeader(out.archive, out.header);
  setup::PackedBuffer packed;
  setup::PackageResult result = setup::VerifyPackage(out.archive, packed);
  if (result == setup::PKG_OK)
    result = setup::UnpackPackage(packed, out.header.PackedSize, out.header.UnpackedSize, out.archive);
  if (result != setup::PKG_OK)
    throw ToolError(kExitBadPackage, what + ": " + setup::PackageResultName(result) + " (" +
                                         std::to_string(static_cast<int32_t>(result)) + ")");
}

}  // namespace packtool
