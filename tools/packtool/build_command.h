// packtool build: product folder + command list -> package file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "options.h"
#include "package_writer.h"

namespace packtool {

struct BuildOptions {
  std::filesystem::path productDir;
  std::optional<std::filesystem::path> commandsFile;  // the vendor's command list (command_file.h)
  // Its bytes when the caller has read them already (make-setup checks the bytes it packs).
  std::optional<Bytes> commandsBytes;
  std::string version;  // UTF-8, version_text.h; stored in the code page
  std::filesystem::path output;
  std::optional<uint64_t> fixedTime;  // FILETIME for every record
  uint32_t dictionarySize = kDefaultDictionarySize;
  unsigned codePage = 936;
  ProgressFn progress;
  // When set: packed as "$InstallDir\unstall.exe" if the product folder has no file of that name
  // (in any letter case), where the uninstall entry the setup writes looks for the uninstaller.
  std::optional<std::filesystem::path> uninstaller;
};

// The record name of the uninstaller, which the uninstall entry names.
inline constexpr char kUninstallerRecord[] = "$InstallDir\\unstall.exe";

// Builds the package bytes; throws ToolError (kExitUsage for a version that is none, kExitBadProduct
// for a command line the code page cannot carry, naming its file and line). `uninstallerAdded`, when given, tells whether
// options.uninstaller was packed.
Bytes BuildPackage(const BuildOptions& options, bool* uninstallerAdded = nullptr);

// Whether the record names hold the uninstaller (letter case ignored, as Windows does).
bool HasUninstallerRecord(const std::vector<std::string>& recordNames);

extern const CommandTable kBuildCommand;

// argv[0] is "build". Throws ToolError; returns the exit code on success.
int RunBuildCommand(int argc, char** argv);

}  // namespace packtool
