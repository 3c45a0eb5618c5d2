// Reading a package file through the setup's own verification and decompression.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/memory_stream.h"
#include "package/package.h"

namespace packtool {

struct UnpackedPackage {
  setup::PackageHeader header;
  setup::TMemoryStream archive;
};

// Reads the file and runs VerifyPackage, then UnpackPackage. Throws ToolError: kExitUnreadable,
// or kExitBadPackage with the result's name and code ("PKG_BAD_DIGEST (11)").
void ReadAndUnpack(const std::filesystem::path& path, UnpackedPackage& out);

// The same for package bytes already read; `what` names them in the error.
void UnpackBytes(const std::vector<uint8_t>& bytes, const std::string& what, UnpackedPackage& out);

}  // namespace packtool
