// packtool make-setup: a stub (the setup without a package) + a package -> a finished setup.exe,
// optionally signed with osslsigncode.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "options.h"
#include "pe_image.h"

namespace packtool {

struct MakeSetupOptions {
  std::filesystem::path stub;
  // Either a package file, or a product folder packed here like packtool build does.
  std::optional<std::filesystem::path> package;
  std::optional<std::filesystem::path> productDir;
  std::optional<std::filesystem::path> commandsFile;
  std::string version;  // UTF-8, with productDir only
  std::filesystem::path output;
  std::optional<std::filesystem::path> icon;
  std::optional<std::string> company;      // UTF-8
  std::optional<std::string> description;  // UTF-8
  bool force = false;  // ship even when the command check reports an error
  // With productDir: the uninstaller packed as $InstallDir\unstall.exe when the folder has none.
  // Unset: unstall-x86.exe or unstall-x64.exe (as the stub's machine type) beside the stub, when
  // it is there.
  std::optional<std::filesystem::path> uninstaller;
  // The setup's pause after each file it writes (0: none), stored in the setup. Unset: nothing is
  // stored and the stub's build setting applies (10 ms for the kit's stubs).
  std::optional<uint32_t> pauseMs;
  std::optional<std::filesystem::path> signCert;
  std::optional<std::filesystem::path> signKey;
  std::optional<std::string> timestampUrl;
};

// The setup's bytes, unsigned: the same options and input files always give the same bytes.
// Throws ToolError (kExitBadStub, kExitStubNoResources, kExitStubSigned for the stub,
// kExitBadPackage for a package the setup would refuse, kExitBadIcon, and those of build).
// `notes`, when given, gets one line per thing make-setup did on its own (the uninstaller it
// added).
Bytes MakeSetup(const MakeSetupOptions& options, std::string* notes = nullptr);

// The kit's uninstaller for a stub: "unstall-x64.exe" beside a 64-bit stub, "unstall-x86.exe"
// beside a 32-bit one.
std::filesystem::path KitUninstaller(const std::filesystem::path& stub, bool stubIs64);

extern const CommandTable kMakeSetupCommand;

// argv[0] is "make-setup". Writes the output through a temporary file renamed into place, so a
// failed run leaves no half-written setup. Throws ToolError; returns the exit code on success.
int RunMakeSetupCommand(int argc, char** argv);

}  // namespace packtool
