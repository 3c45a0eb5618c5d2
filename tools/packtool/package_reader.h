// Reading a package file through the setup's own verification and decompression.
#pragma once

#include <filesystem>

#include "forms/memory_stream.h"
#include "package/package.h"

namespace packtool {

struct UnpackedPackage {
  setup::PackageHeader header;
  setup::TMemoryStream archive;
};

// Reads the file and runs VerifyPackage, then UnpackPackage. Throws ToolError: kExitUnreadable,
// or kExitBadPackage with the result's name and code ("PKG_BAD_DIGEST (11)").
void ReadAndUnpack(const std::filesystem::path& path, UnpackedPackage& out);

// The header alone (no verification); false when the file is shorter than a header.
bool ReadHeaderOnly(const std::filesystem::path& path, setup::PackageHeader& header, uint64_t& fileSize);

}  // namespace packtool
