// Reading a product folder: one subfolder per folder macro, named as the macro without its "$"
// ("InstallDir", "Common Files", "Fonts", "Program Files", "System32", "Windows").
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace packtool {

// The folder macros in the order their files are stored.
const std::vector<std::string>& FolderMacros();

struct ProductFile {
  std::string name;  // record name in ANSI bytes: macro, backslash, relative path with backslashes
  std::filesystem::path source;
  uint64_t size = 0;
  uint64_t lastWriteTime = 0;  // FILETIME
};

struct ScanOptions {
  unsigned codePage = 936;
  // When set, every record gets this FILETIME instead of the file's own time.
  std::optional<uint64_t> fixedTime;
};

// Lists the product's files in a deterministic order: macros in FolderMacros() order, then names
// sorted byte-wise. Throws ToolError: kExitUnreadable (folder missing or unreadable),
// kExitBadProduct (an entry outside the macro folders, a name the code page cannot carry, a
// special file, a link to a file or a folder, a macro folder that is a link, a name Windows
// refuses (package/file_names.h), no files at all), kExitNameTooLong, kExitTooLarge (a file over 4 GiB - 1).
std::vector<ProductFile> ScanProduct(const std::filesystem::path& productDir, const ScanOptions& options);

}  // namespace packtool
