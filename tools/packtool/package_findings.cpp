/*
 * Builds the warnings that concern a package as a whole and puts them ahead of the findings
 * already in the report. AddPackageFindings works from the record names, the settings file's bytes
 * and the command bytes in PackageContents. It reads MainVersion through an in-memory copy of the
 * settings file, and parses the commands until one passes WritesInstallPath. Each problem adds a
 * warning and the checks go on, so one run can report several.
 */
#include "package_findings.h"

#include <string>
#include <variant>

#include "base/string_list.h"
#include "build_command.h"
#include "platform/codepage.h"
#include "platform/memory_filesystem.h"
#include "platform/text.h"
#include "settings/config.h"
#include "settings/setup_key.h"

namespace packtool {
namespace {

// Returned for a missing key: odd length, so no stored value decodes to it.
const char16_t kMissing[] = u"\x01";

bool SameRecord(const std::string& a, const char* b) {
  return setup::SameTextIgnoreCase(setup::FromCodePage(936, a), setup::FromCodePage(936, b));
}

// MainVersion of [BaseInfo] in the settings file's bytes, read with the setup's own codec; none
// when the key is missing.
std::optional<std::u16string> MainVersionOf(const std::string& settingsBytes) {
  // TConfig opens a path in a file system and takes no bytes, so the settings go into a memory one
  // under a made-up path. The path matters only in that the same one is saved and opened.
  setup::MemoryFileSystem files;
  const std::u16string folder = u"C:\\Data";
  files.CreateDir(u"C:\\");
  files.CreateDir(folder);
  const std::u16string path = folder + u"\\User.dat";
  files.SaveToFile(path, settingsBytes.data(), settingsBytes.size(), std::nullopt);
  setup::TConfig config(files);
  config.Open(path);
  const std::u16string version = config.ReadString(u"BaseInfo", u"MainVersion", kMissing);
  if (version == kMissing) return std::nullopt;
  return version;
}

bool AnyWriteOfInstallPath(const PackageContents& contents) {
  setup::TStringList lines;
  lines.LoadFromBytes(contents.commandBytes, contents.codePage);
  for (int i = 0; i < lines.Count(); ++i) {
    // Each line is parsed into a variant; get_if gives null for the other command kinds, so only
    // WriteReg lines reach the test.
    const setup::InstallCommand command = setup::ParseInstallCommand(lines[i]);
    if (const auto* reg = std::get_if<setup::WriteRegCommand>(&command); reg && WritesInstallPath(*reg)) return true;
  }
  return false;
}

}  // namespace

bool WritesInstallPath(const setup::WriteRegCommand& c) {
  static const std::u16string key = setup::FromUtf8(setup::kSetupKeyAnsi);
  static const std::u16string value = setup::FromUtf8(setup::kInstallPathValue);
  // Root and type names must match exactly, while key and value name ignore case. The 11
  // characters compared are the length of "$InstallDir", so data with a subfolder behind it, such
  // as "$InstallDir\bin", passes too.
  return c.rootName == u"HKEY_LOCAL_MACHINE" && setup::SameTextIgnoreCase(c.subKey, key) &&
         setup::SameTextIgnoreCase(c.valueName, value) && c.typeName == u"REG_SZ" &&
         std::u16string_view(c.data).substr(0, 11) == u"$InstallDir";
}

void AddPackageFindings(const PackageContents& contents, CheckReport& report) {
  std::vector<CheckFinding> found;
  auto warn = [&](CheckKind kind, std::string message) {
    found.push_back({0, CheckSeverity::Warning, kind, std::move(message)});
  };
  if (!HasUninstallerRecord(contents.recordNames)) {
    warn(CheckKind::NoUninstaller,
         "the package has no $InstallDir\\unstall.exe: the uninstall entry names a missing program "
         "(make-setup adds the kit's uninstaller to a product folder without one)");
  }
  bool hasSettings = false;
  for (const std::string& name : contents.recordNames) hasSettings |= SameRecord(name, kSettingsRecord);
  std::optional<std::u16string> mainVersion;
  if (hasSettings && contents.settingsBytes) mainVersion = MainVersionOf(*contents.settingsBytes);
  // Empty in three cases: no settings record, a record whose bytes were not supplied, or a file
  // without the key. The message distinguishes only the first from the other two.
  if (!mainVersion) {
    warn(CheckKind::Upgrade,
         std::string(hasSettings ? "the settings file $InstallDir\\Data\\User.dat has no [BaseInfo] MainVersion"
                                 : "the package has no settings file $InstallDir\\Data\\User.dat") +
             " (packtool settings set <file> BaseInfo MainVersion <version>): the next version cannot tell that "
             "this installation is earlier, and the uninstall entry's DisplayVersion stays empty");
  } else if (contents.version && *mainVersion != setup::FromCodePage(contents.codePage, *contents.version)) {
    // Reached only when both versions are known. The texts are compared exactly, not as numbers:
    // "1.0" and "1.0.0" count as different.
    warn(CheckKind::Upgrade, "MainVersion \"" + setup::ToUtf8(*mainVersion) +
                                 "\" in $InstallDir\\Data\\User.dat differs from the package's version \"" +
                                 setup::ToUtf8(setup::FromCodePage(contents.codePage, *contents.version)) +
                                 "\": the next setup compares its own version with MainVersion");
  }
  if (!AnyWriteOfInstallPath(contents)) {
    warn(CheckKind::Upgrade,
         "no \"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir\": the next "
         "version does not find this installation (no upgrade, no version check; it installs as on a fresh machine)");
  }
  // One insert at the front keeps the warnings in the order they were found; inserting them there
  // one by one would reverse them.
  report.findings.insert(report.findings.begin(), found.begin(), found.end());
}

}  // namespace packtool
