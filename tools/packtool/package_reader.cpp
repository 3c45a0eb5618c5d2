#include "package_reader.h"

#include <string>

#include "file_io.h"
#include "tool_error.h"

namespace packtool {

void ReadAndUnpack(const std::filesystem::path& path, UnpackedPackage& out) {
  {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    out.archive.Clear();
    out.archive.Write(bytes.data(), bytes.size());
  }
  setup::ReadPackageHeader(out.archive, out.header);
  setup::PackedBuffer packed;
  int32_t result = setup::VerifyPackage(out.archive, packed);
  if (result == setup::PKG_OK)
    result = setup::UnpackPackage(packed, out.header.PackedSize, out.header.UnpackedSize, out.archive);
  if (result != setup::PKG_OK)
    throw ToolError(kExitBadPackage, PathText(path) + ": " + setup::PackageResultName(result) + " (" +
                                         std::to_string(result) + ")");
}

bool ReadHeaderOnly(const std::filesystem::path& path, setup::PackageHeader& header, uint64_t& fileSize) {
  std::vector<uint8_t> bytes = ReadWholeFile(path);
  fileSize = bytes.size();
  setup::TMemoryStream stream;
  stream.Write(bytes.data(), bytes.size());
  return setup::ReadPackageHeader(stream, header);
}

}  // namespace packtool
