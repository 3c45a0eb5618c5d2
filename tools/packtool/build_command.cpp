/*
 * Builds a package from a product folder and an optional command list, both as a function for
 * other callers and as the build command. RunBuildCommand turns options and environment into a
 * BuildOptions, calls BuildPackage and writes the bytes it returns. BuildPackage checks the
 * version, scans the folder, slots in the uninstaller if one is asked for and absent, packs the
 * command list, then feeds the archive to the LZMA encoder and wraps the result. Problems found on
 * the way are thrown as ToolError.
 */
#include "build_command.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>
#include <system_error>
#include <cstdlib>
#include <utility>

#include "cli.h"
#include "command_file.h"
#include "file_io.h"
#include "package/archive_format.h"
#include "platform/codepage.h"
#include "product_archive.h"
#include "product_scan.h"
#include "tool_error.h"
#include "tool_platform.h"
#include "version_text.h"

namespace packtool {
namespace {

// FILETIME of a count of seconds since the Unix epoch.
uint64_t FileTimeOfUnixSeconds(uint64_t seconds) {
  // Fits 64 bits only for seconds up to kMaxUnixSeconds, the upper bound both callers give to
  // ParseNumber. 0 seconds gives kFileTimeUnixEpoch itself.
  return setup::kFileTimeUnixEpoch + seconds * setup::kFileTimeTicksPerSecond;
}

// Seconds up to the last whole second a FILETIME can hold.
constexpr uint64_t kMaxUnixSeconds = (UINT64_MAX - setup::kFileTimeUnixEpoch) / setup::kFileTimeTicksPerSecond;

uint64_t MtimeValue(const std::string& option, const std::string& value) {
  return ParseNumber(value, option, 0, kMaxUnixSeconds);
}
// The option table needs a checker without a result; calling the same parser keeps its limits
// equal to those used when the value is read.
void CheckMtime(const std::string& option, const std::string& value) { MtimeValue(option, value); }

uint32_t DictionaryValue(const std::string& option, const std::string& value) {
  // The bounds are 4096 (4K) and 134217728 (128M), so the cast to 32 bits loses nothing.
  return static_cast<uint32_t>(ParseSize(value, option, 1u << 12, 1u << 27));
}
void CheckDictionary(const std::string& option, const std::string& value) { DictionaryValue(option, value); }

const ArgumentEntry kArguments[] = {{"<product-dir>", "the product folder"}};
const OptionEntry kOptions[] = {
    {"--version", "<n[.n[.n[.n]]]>", "the package's version: 1 to 4 numbers 0-65535 separated by dots, at most 15 "
     "characters", true},
    {"-o", "<package>", "the package file to write", true},
    {"--commands", "<file>", "the install command list (code page, UTF-8 or UTF-16; '#' lines are comments)"},
    {"--mtime", "<unix-seconds>", "the time of every record (else SOURCE_DATE_EPOCH, else each file's own)", false,
     false, CheckMtime},
    {"--dict", "<size>", "LZMA dictionary size, default 64M (suffixes K, M, G), 4K..128M", false, false,
     CheckDictionary},
    {"--codepage", "<n>", "code page of the record names, the version and the command list, default 936", false, false, CheckCodePage},
};

}  // namespace

const CommandTable kBuildCommand = {
    "build", kArguments, kOptions,
    "Packs the product folder (subfolders InstallDir, Common Files, Fonts, Program Files,\n"
    "System32, Windows, one per folder macro) and the command list into a package. The list\n"
    "is stored in the package's code page without its comments (docs/commands.md).\n"
    "Records get the files' modification times, or --mtime, or SOURCE_DATE_EPOCH.\n"};

bool HasUninstallerRecord(const std::vector<std::string>& recordNames) {
  const std::string_view wanted = kUninstallerRecord;
  for (const std::string& name : recordNames) {
    // Equal lengths are required before the loop below indexes both strings with the same i.
    // "$INSTALLDIR\Unstall.EXE" passes and matches; a name one byte longer is skipped here.
    if (name.size() != wanted.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(wanted[i]));
    if (same) return true;
  }
  return false;
}

Bytes BuildPackage(const BuildOptions& options, bool* uninstallerAdded) {
  const std::u16string versionText = setup::FromUtf8(options.version);
  const std::string version = setup::ToCodePage(options.codePage, versionText);
  // Converting to the code page and back must give the same text; a character that was replaced on
  // the way shows up as a difference.
  if (setup::FromCodePage(options.codePage, version) != versionText)
    throw ToolError(kExitBadProduct, "code page " + std::to_string(options.codePage) + " cannot carry the version");
  // The limit counts bytes in the code page, not characters, so it is tested on the converted
  // string.
  if (version.size() > 15) throw ToolError(kExitBadProduct, "version over 15 bytes: " + options.version);
  RequireVersion("--version", options.version);

  ScanOptions scan;
  scan.codePage = options.codePage;
  scan.fixedTime = options.fixedTime;
  std::vector<ProductFile> found = ScanProduct(options.productDir, scan);
  // Cleared up front, so the caller reads false both when no uninstaller was given and when the
  // folder already has one.
  if (uninstallerAdded) *uninstallerAdded = false;
  if (options.uninstaller) {
    std::vector<std::string> names;
    for (const ProductFile& f : found) names.push_back(f.name);
    if (!HasUninstallerRecord(names)) {
      ProductFile file;
      file.name = kUninstallerRecord;
      file.source = *options.uninstaller;
      std::error_code ec;
      // The error_code form keeps a missing file from throwing a filesystem exception, so the
      // failure leaves as a ToolError with the path in it.
      file.size = std::filesystem::file_size(file.source, ec);
      if (ec) throw ToolError(kExitUnreadable, "cannot read " + PathText(file.source) + ": " + ec.message());
      if (options.fixedTime) {
        file.lastWriteTime = *options.fixedTime;
      } else if (!GetLastWriteFileTime(file.source, file.lastWriteTime)) {
        throw ToolError(kExitUnreadable, "cannot read the time of " + PathText(file.source));
      }
      // Where the scan would have put it: macro folders in their order, names byte-wise within.
      const auto macroIndex = [](const std::string& name) {
        // The backslash is part of the prefix, so a folder whose name merely begins with a macro's
        // name does not match. A name under no macro gets macros.size() and sorts last.
        const std::vector<std::string>& macros = FolderMacros();
        for (size_t i = 0; i < macros.size(); ++i)
          if (name.rfind(macros[i] + "\\", 0) == 0) return i;
        return macros.size();
      };
      const auto before = [&](const ProductFile& a, const ProductFile& b) {
        const size_t ia = macroIndex(a.name), ib = macroIndex(b.name);
        // std::string compares chars as unsigned bytes, so code page bytes above 0x7F sort after
        // ASCII.
        return ia != ib ? ia < ib : a.name < b.name;
      };
      const auto at = std::lower_bound(found.begin(), found.end(), file, before);
      found.insert(at, std::move(file));
      if (uninstallerAdded) *uninstallerAdded = true;
    }
  }

  Bytes commands;
  if (options.commandsFile) {
    // Bytes handed in by the caller replace the read, but the path must still be set: it switches
    // this step on and names the list in messages. Without it the command list stays empty.
    const Bytes file = options.commandsBytes ? *options.commandsBytes : ReadWholeFile(*options.commandsFile);
    const PackedCommands packed =
        PackCommandFile(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), options.codePage,
                        PathText(*options.commandsFile));
    commands.assign(packed.bytes.begin(), packed.bytes.end());
  }

  // The archive goes to the encoder as it is read: no copy of the product is held in memory.
  const uint32_t fileCount = static_cast<uint32_t>(found.size());
  // The file count is taken above because found is given away here.
  ProductArchive archive(std::move(found), std::move(commands));

  EncodeOptions encode;
  encode.dictionarySize = options.dictionarySize;
  encode.progress = options.progress;
  const Bytes packed = EncodeLzmaAlone(archive, encode);
  return AssemblePackage(packed, version, fileCount);
}

int RunBuildCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kBuildCommand, argc, argv);
  if (line.help) return PrintUsage(kBuildCommand, stdout);
  BuildOptions options;
  options.productDir = ArgPath(line.arguments[0]);
  options.version = line.Value("--version");
  options.output = ArgPath(line.Value("-o"));
  if (line.Has("--commands")) options.commandsFile = ArgPath(line.Value("--commands"));
  if (line.Has("--mtime")) options.fixedTime = FileTimeOfUnixSeconds(MtimeValue("--mtime", line.Value("--mtime")));
  if (line.Has("--dict")) options.dictionarySize = DictionaryValue("--dict", line.Value("--dict"));
  options.codePage = CodePageOption(line, options.codePage);
  if (!options.fixedTime) {
    // Consulted only when --mtime has not set the time already, so the option wins. An empty
    // variable counts as unset rather than as a bad number.
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0')
      options.fixedTime = FileTimeOfUnixSeconds(ParseNumber(epoch, "SOURCE_DATE_EPOCH", 0, kMaxUnixSeconds));
  }

  if (StderrIsTerminal()) {
    // last starts at -1, so the first call prints even at 0%; after that a line is printed only
    // when the whole percentage changes. 50 of 200 bytes gives 25, and a total of 0 gives 100
    // instead of a division by zero.
    options.progress = [last = -1](uint64_t done, uint64_t total) mutable {
      const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
      if (percent != last) {
        last = percent;
        std::fprintf(stderr, "\rpacking: %3d%%", percent);
        std::fflush(stderr);
      }
    };
  }
  // options.uninstaller is left unset here, so this command packs no uninstaller beyond what the
  // folder holds.
  const Bytes package = BuildPackage(options);
  if (options.progress) std::fprintf(stderr, "\rpacking: 100%%\n");
  // Written only once the whole package exists in memory; an error thrown while building leaves an
  // earlier output file as it was.
  WriteWholeFile(options.output, package.data(), package.size());
  return kExitOk;
}

}  // namespace packtool
