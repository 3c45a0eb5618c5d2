#include "build_command.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "cli.h"
#include "file_io.h"
#include "package/archive_format.h"
#include "platform/codepage.h"
#include "product_archive.h"
#include "product_scan.h"
#include "tool_error.h"

namespace packtool {
namespace {

// FILETIME of a count of seconds since the Unix epoch.
uint64_t FileTimeOfUnixSeconds(uint64_t seconds) {
  return setup::kFileTimeUnixEpoch + seconds * setup::kFileTimeTicksPerSecond;
}

// Seconds up to the last whole second a FILETIME can hold.
constexpr uint64_t kMaxUnixSeconds = (UINT64_MAX - setup::kFileTimeUnixEpoch) / setup::kFileTimeTicksPerSecond;

}  // namespace

Bytes BuildPackage(const BuildOptions& options) {
  const std::u16string versionText = setup::FromUtf8(options.version);
  const std::string version = setup::ToCodePage(options.codePage, versionText);
  if (setup::FromCodePage(options.codePage, version) != versionText)
    throw ToolError(kExitBadProduct, "code page " + std::to_string(options.codePage) + " cannot carry the version");
  if (version.size() > 15) throw ToolError(kExitBadProduct, "version over 15 bytes: " + options.version);

  ScanOptions scan;
  scan.codePage = options.codePage;
  scan.fixedTime = options.fixedTime;
  std::vector<ProductFile> found = ScanProduct(options.productDir, scan);

  Bytes commands;
  if (options.commandsFile) commands = ReadWholeFile(*options.commandsFile);

  // The archive goes to the encoder as it is read: no copy of the product is held in memory.
  const uint32_t fileCount = static_cast<uint32_t>(found.size());
  ProductArchive archive(std::move(found), std::move(commands));

  EncodeOptions encode;
  encode.dictionarySize = options.dictionarySize;
  encode.progress = options.progress;
  const Bytes packed = EncodeLzmaAlone(archive, encode);
  return AssemblePackage(packed, version, fileCount);
}

int RunBuildCommand(int argc, char** argv) {
  BuildOptions options;
  bool haveDir = false, haveVersion = false, haveOutput = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--commands") {
      options.commandsFile = ArgPath(OptionValue(argc, argv, i));
    } else if (arg == "--version") {
      options.version = OptionValue(argc, argv, i);
      haveVersion = true;
    } else if (arg == "-o") {
      options.output = ArgPath(OptionValue(argc, argv, i));
      haveOutput = true;
    } else if (arg == "--mtime") {
      options.fixedTime = FileTimeOfUnixSeconds(ParseNumber(OptionValue(argc, argv, i), "--mtime", 0, kMaxUnixSeconds));
    } else if (arg == "--dict") {
      options.dictionarySize =
          static_cast<uint32_t>(ParseSize(OptionValue(argc, argv, i), "--dict", 1u << 12, 1u << 27));
    } else if (arg == "--codepage") {
      options.codePage = static_cast<unsigned>(ParseNumber(OptionValue(argc, argv, i), "--codepage", 1, 65535));
    } else if (!arg.empty() && arg[0] == '-') {
      throw ToolError(kExitUsage, "build: unknown option " + arg);
    } else if (!haveDir) {
      options.productDir = ArgPath(arg);
      haveDir = true;
    } else {
      throw ToolError(kExitUsage, "build: unexpected argument " + arg);
    }
  }
  if (!haveDir) throw ToolError(kExitUsage, "build: the product folder is missing");
  if (!haveVersion) throw ToolError(kExitUsage, "build: --version is missing");
  if (!haveOutput) throw ToolError(kExitUsage, "build: -o <package> is missing");
  if (!options.fixedTime) {
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0')
      options.fixedTime = FileTimeOfUnixSeconds(ParseNumber(epoch, "SOURCE_DATE_EPOCH", 0, kMaxUnixSeconds));
  }

  if (StderrIsTerminal()) {
    options.progress = [last = -1](uint64_t done, uint64_t total) mutable {
      const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
      if (percent != last) {
        last = percent;
        std::fprintf(stderr, "\rpacking: %3d%%", percent);
        std::fflush(stderr);
      }
    };
  }
  const Bytes package = BuildPackage(options);
  if (options.progress) std::fprintf(stderr, "\rpacking: 100%%\n");
  WriteWholeFile(options.output, package.data(), package.size());
  return kExitOk;
}

}  // namespace packtool
