#include "make_setup_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "build_command.h"
#include "check_command.h"
#include "cli.h"
#include "file_io.h"
#include "package/extract_pause.h"
#include "package/little_endian.h"
#include "package/md5.h"
#include "package_findings.h"
#include "package_reader.h"
#include "pe_resources.h"
#include "platform/codepage.h"
#include "resource_edits.h"
#include "tool_error.h"
#include "tool_platform.h"
#include "version_text.h"


namespace packtool {
namespace {

// Code page of the version text in a package header (packtool build's default).
constexpr unsigned kPackageCodePage = 936;

std::filesystem::path WithSuffix(const std::filesystem::path& path, const char* suffix) {
  std::filesystem::path p = path;
  p += suffix;
  return p;
}

void RenameOver(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) {
    std::filesystem::remove(from, ec);
    throw ToolError(kExitUnwritable, "cannot write " + PathText(to));
  }
}

// Removes its file unless released; a failed run leaves no temporary files behind.
class TempFile {
 public:
  explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

std::filesystem::path KitUninstaller(const std::filesystem::path& stub, bool stubIs64) {
  return stub.parent_path() / (stubIs64 ? "unstall-x64.exe" : "unstall-x86.exe");
}

namespace {

// Whether `file` is a Windows program for x86_64 (true) or i686 (false), from its COFF header's
// machine field; ToolError(kExitBadProduct) for anything else.
bool ProgramIs64(const std::filesystem::path& file) {
  const Bytes bytes = ReadWholeFile(file);
  auto get = [&](size_t at, size_t n) -> uint32_t {
    if (at + n > bytes.size()) throw ToolError(kExitBadProduct, PathText(file) + " is not a Windows program");
    uint32_t v = 0;
    for (size_t i = 0; i < n; ++i) v |= uint32_t{bytes[at + i]} << (8 * i);
    return v;
  };
  if (get(0, 2) != 0x5A4D) throw ToolError(kExitBadProduct, PathText(file) + " is not a Windows program");
  const uint32_t pe = get(0x3C, 4);
  if (get(pe, 4) != 0x00004550) throw ToolError(kExitBadProduct, PathText(file) + " is not a Windows program");
  const uint32_t machine = get(uint64_t{pe} + 4, 2);
  if (machine == 0x8664) return true;
  if (machine == 0x014C) return false;
  throw ToolError(kExitBadProduct, PathText(file) + " is neither an x86 nor an x64 program");
}

}  // namespace

Bytes MakeSetup(const MakeSetupOptions& options, std::string* notes) {
  // The stub first: a wrong stub is the likeliest mistake, and packing a product takes a while.
  // While the product is packed the stub is not held (the encoder's tables are the peak of
  // memory then): it is read again afterwards and must be the file that was checked.
  Bytes package;
  std::string what;
  setup::Md5Digest checkedStub{};
  std::optional<Bytes> commandFile;  // the vendor's command list, as read once for packing and check
  if (!options.package) {
    bool stubIs64 = false;
    {
      Bytes file = ReadWholeFile(options.stub);
      checkedStub = setup::Md5Of(file.data(), file.size());
      const PeImage image = PeImage::Parse(std::move(file), PathText(options.stub));
      ReadResources(image);
      stubIs64 = image.is64();
    }
    BuildOptions build;
    build.productDir = *options.productDir;
    build.commandsFile = options.commandsFile;
    if (options.commandsFile) commandFile = build.commandsBytes = ReadWholeFile(*options.commandsFile);
    build.version = options.version;
    // The uninstall entry names InstallDir\unstall.exe: a product folder without one gets the
    // kit's uninstaller of the stub's machine type.
    std::error_code ec;
    const std::filesystem::path kit = KitUninstaller(options.stub, stubIs64);
    if (options.uninstaller) build.uninstaller = *options.uninstaller;
    else if (std::filesystem::is_regular_file(kit, ec)) build.uninstaller = kit;
    if (build.uninstaller && ProgramIs64(*build.uninstaller) != stubIs64)
      throw ToolError(kExitBadProduct, PathText(*build.uninstaller) + " is a " + (stubIs64 ? "32" : "64") +
                                           "-bit program; the stub is " + (stubIs64 ? "64" : "32") + "-bit");
    bool added = false;
    package = BuildPackage(build, &added);
    if (notes && added) {
      *notes += "make-setup: the product folder has no InstallDir/unstall.exe: added " + PathText(*build.uninstaller) +
                " as $InstallDir\\unstall.exe\n";
    } else if (notes && !build.uninstaller) {
      *notes += "make-setup: no uninstaller added (" + PathText(kit) + " not found; --uninstaller <file> names one)\n";
    }
    what = "the package of " + PathText(*options.productDir);
  }
  Bytes stubFile = ReadWholeFile(options.stub);
  if (!options.package && setup::Md5Of(stubFile.data(), stubFile.size()) != checkedStub)
    throw ToolError(kExitUnreadable, PathText(options.stub) + ": the stub changed while the product was being packed");
  const PeImage stub = PeImage::Parse(std::move(stubFile), PathText(options.stub));
  std::vector<Resource> resources = ReadResources(stub);
  if (options.package) {
    package = ReadWholeFile(*options.package);
    what = PathText(*options.package);
  }
  // The setup refuses a package that fails this; so does make-setup, before anything ships.
  UnpackedPackage unpacked;
  UnpackBytes(package, what, unpacked);

  // The command list is checked before it ships, as packtool check does: an error stops
  // make-setup unless --force; findings are reported either way (on standard error). A list
  // packed here is checked as the vendor's file, so findings name its lines.
  PackageContents contents = UnpackedContents(unpacked, kPackageCodePage);
  std::string source = what;
  if (commandFile) {
    contents.commandBytes.assign(commandFile->begin(), commandFile->end());
    contents.vendorFile = true;
    source = PathText(*options.commandsFile);
  }
  CheckReport report = CheckCommands(contents);
  AddPackageFindings(contents, report);
  if (!report.findings.empty()) std::cerr << FormatCheckReport(report, source);
  if (!report.Passed() && !options.force)
    throw ToolError(kExitCheckFailed, source + ": the command list has errors (packtool check; --force makes the setup anyway)");

  const std::string versionBytes(unpacked.header.Version, strnlen(unpacked.header.Version, sizeof(unpacked.header.Version)));
  VersionTexts texts;
  texts.version = setup::FromCodePage(kPackageCodePage, versionBytes);
  if (options.company) texts.company = setup::FromUtf8(*options.company);
  if (options.description) texts.description = setup::FromUtf8(*options.description);
  if (!SetVersionTexts(resources, texts) && (options.company || options.description))
    throw ToolError(kExitBadStub, PathText(options.stub) + ": the stub has no version resource for --company/--description");
  if (options.icon) ReplaceIconGroup(resources, ReadWholeFile(*options.icon));
  SetPackageResource(resources, package);
  if (options.pauseMs) SetExtractPauseResource(resources, *options.pauseMs);

  return stub.WithResourceSection([&](uint32_t rva) { return BuildResourceSection(resources, rva); });
}

namespace {

uint32_t PauseMsValue(const std::string& option, const std::string& value) {
  return static_cast<uint32_t>(ParseNumber(value, option, 0, setup::kMaxExtractPauseMs));
}
void CheckPauseMs(const std::string& option, const std::string& value) { PauseMsValue(option, value); }

const ArgumentEntry kArguments[] = {{"<product-dir>", "the product folder", false}};
const OptionEntry kOptions[] = {
    {"--stub", "<setup-stub.exe>", "the setup without a package (setup-stub-x86.exe or -x64.exe, next to packtool)",
     true},
    {"-o", "<setup.exe>", "the setup to write", true},
    {"--package", "<package>", "the package to carry (instead of a product folder)"},
    {"--commands", "<file>", "with a product folder: its command list, as for build"},
    {"--version", "<n[.n[.n[.n]]]>", "with a product folder: the package's version, as for build"},
    {"--icon", "<file.ico>", "replaces the application icon"},
    {"--company", "<text>", "the version resource's CompanyName"},
    {"--description", "<text>", "the version resource's FileDescription"},
    {"--uninstaller", "<unstall.exe>",
     "with a product folder without InstallDir/unstall.exe: the uninstaller to add (default: unstall-x86.exe "
     "or unstall-x64.exe beside the stub)"},
    {"--pause-ms", "<ms>", "the setup's pause after each file it writes, 0-60000 ms (0: none); default: the stub's, 10", false,
     false, CheckPauseMs},
    {"--force", nullptr, "makes the setup even when packtool check finds an error"},
    {"--sign-cert", "<cert.pem>", "signs the setup with osslsigncode: the certificate (with --sign-key)"},
    {"--sign-key", "<key.pem>", "the signing key (with --sign-cert)"},
    {"--timestamp", "<url>", "an RFC 3161 time-stamp server for the signature"},
};

}  // namespace

const CommandTable kMakeSetupCommand = {
    "make-setup", kArguments, kOptions,
    "Writes a setup: the stub with the package as its resource RESFILE, packed here from a\n"
    "product folder (with --commands and --version) as build does, or given with --package;\n"
    "the package must pass verify. The version resource gets the package's version. Same\n"
    "inputs, same bytes. --sign-cert and --sign-key sign the result (PEM files). A product\n"
    "folder without InstallDir/unstall.exe gets the kit's uninstaller (--uninstaller).\n"
    "--pause-ms sets the setup's pause after each file (stored in the setup; plan shows it).\n"};

namespace {

// A 32-bit setup is mapped whole (its package is a resource of the image) in one piece of the
// address space of a 32-bit process, beside the system's libraries, its own heap and stacks: 2 GiB
// on 32-bit Windows (the setup is large-address-aware, so 4 GiB under 64-bit Windows). Past this
// size that room may be missing on a 32-bit machine; the exact figure depends on what the system
// maps and was not measured.
constexpr uint64_t kLarge32BitSetup = uint64_t{1} << 30;

// True for a PE32 (32-bit) image; the stub has been checked to be a PE image already.
bool Is32BitImage(const Bytes& image) {
  if (image.size() < 0x40) return false;
  const uint32_t pe = setup::LoadLe32(image.data() + 0x3C);
  if (uint64_t{pe} + 26 > image.size()) return false;
  return image[pe + 24] == 0x0B && image[pe + 25] == 0x01;  // optional header magic 0x10B
}

void WarnIfLargeFor32Bit(const Bytes& image) {
  if (!Is32BitImage(image) || image.size() <= kLarge32BitSetup) return;
  std::fprintf(stderr,
               "make-setup: warning: the 32-bit setup is %llu bytes; Windows maps it whole into the "
               "address space of a 32-bit process (2 GiB on 32-bit Windows), so one over %llu bytes may "
               "fail to start there: use the x64 stub for a product this large\n",
               static_cast<unsigned long long>(image.size()), static_cast<unsigned long long>(kLarge32BitSetup));
}

}  // namespace

int RunMakeSetupCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kMakeSetupCommand, argc, argv);
  if (line.help) return PrintUsage(kMakeSetupCommand, stdout);
  MakeSetupOptions options;
  options.stub = ArgPath(line.Value("--stub"));
  options.output = ArgPath(line.Value("-o"));
  if (!line.arguments.empty()) options.productDir = ArgPath(line.arguments[0]);
  if (line.Has("--package")) options.package = ArgPath(line.Value("--package"));
  if (line.Has("--commands")) options.commandsFile = ArgPath(line.Value("--commands"));
  const bool haveVersion = line.Has("--version");
  options.version = line.Value("--version");
  if (line.Has("--icon")) options.icon = ArgPath(line.Value("--icon"));
  if (line.Has("--company")) options.company = line.Value("--company");
  if (line.Has("--description")) options.description = line.Value("--description");
  options.force = line.Has("--force");
  if (line.Has("--uninstaller")) options.uninstaller = ArgPath(line.Value("--uninstaller"));
  if (line.Has("--pause-ms")) options.pauseMs = PauseMsValue("--pause-ms", line.Value("--pause-ms"));
  if (line.Has("--sign-cert")) options.signCert = ArgPath(line.Value("--sign-cert"));
  if (line.Has("--sign-key")) options.signKey = ArgPath(line.Value("--sign-key"));
  if (line.Has("--timestamp")) options.timestampUrl = line.Value("--timestamp");
  if (options.package && (options.productDir || options.commandsFile || haveVersion))
    throw ToolError(kExitUsage, "make-setup: give either --package or a product folder with --commands and --version");
  if (!options.package && !options.productDir)
    throw ToolError(kExitUsage, "make-setup: --package or a product folder is missing");
  if (options.productDir && !haveVersion) throw ToolError(kExitUsage, "make-setup: --version is missing");
  if (options.productDir) RequireVersion("--version", options.version);  // before the stub is read
  if (options.signCert.has_value() != options.signKey.has_value())
    throw ToolError(kExitUsage, "make-setup: --sign-cert and --sign-key go together");
  if (options.timestampUrl && !options.signCert) throw ToolError(kExitUsage, "make-setup: --timestamp needs --sign-cert");
  if (options.uninstaller && options.package)
    throw ToolError(kExitUsage, "make-setup: --uninstaller goes with a product folder, not a package");

  std::string notes;
  const Bytes setupBytes = MakeSetup(options, &notes);
  std::cerr << notes;
  WarnIfLargeFor32Bit(setupBytes);
  TempFile unsigned_(WithSuffix(options.output, ".unsigned.tmp"));
  WriteWholeFile(unsigned_.path(), setupBytes.data(), setupBytes.size());
  if (!options.signCert) {
    RenameOver(unsigned_.path(), options.output);
    return kExitOk;
  }
  TempFile signed_(WithSuffix(options.output, ".signed.tmp"));
  std::vector<std::string> args = {"osslsigncode", "sign", "-h", "sha256",
                                   "-certs", PathText(*options.signCert), "-key", PathText(*options.signKey)};
  if (options.timestampUrl) {
    args.push_back("-ts");
    args.push_back(*options.timestampUrl);
  }
  for (const std::string& a : {std::string("-in"), PathText(unsigned_.path()), std::string("-out"), PathText(signed_.path())})
    args.push_back(a);
  std::error_code ec;
  std::filesystem::remove(signed_.path(), ec);  // osslsigncode will not write over a file
  RunProgram(args);
  RenameOver(signed_.path(), options.output);
  return kExitOk;
}

}  // namespace packtool
