/*
 * Turns a package, or a setup that carries one, into a printed account of what installing it would
 * do. RunPlanCommand parses the arguments, takes the package bytes out of the PE resources when
 * the file is a Windows program, has PlanInstall work out an InstallPlan, and hands that to one of
 * two formatters. Both formatters only read the finished plan and return the whole output as one
 * string, so nothing is printed until formatting has succeeded. They share the lookup of the
 * uninstall entry and the MD5 text, and each asks PreviewUninstall for the removal side.
 */
#include "plan_command.h"

#include <cstdio>
#include <utility>

#include "cli.h"
#include "file_io.h"
#include "json_writer.h"
#include "list_command.h"
#include "package/archive_format.h"
#include "package/md5.h"
#include "printable.h"
#include "pe_image.h"
#include "pe_resources.h"
#include "resource_edits.h"
#include "tool_error.h"
#include "uninstall_preview.h"
#include "tool_platform.h"

namespace packtool {
namespace {

// Lower-case hex, two digits a byte with the leading zero kept: byte 10 gives "0a". The buffer has
// three chars because snprintf also writes a terminating zero.
std::string Md5Hex(const std::string& bytes) {
  const setup::Md5Digest digest = setup::Md5Of(bytes.data(), bytes.size());
  std::string hex;
  char two[3];
  for (uint8_t b : digest) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// Seconds since 1970 of a FILETIME (what stat reports as the modification time).
int64_t UnixSeconds(uint64_t fileTime) {
  // Both operands become signed before the subtraction, so a time before 1970 comes out negative
  // instead of wrapping to a huge number. The division drops the fraction toward zero: 1.5 seconds
  // before 1970 gives -1, not -2.
  return (static_cast<int64_t>(fileTime) - static_cast<int64_t>(setup::kFileTimeUnixEpoch)) /
         static_cast<int64_t>(setup::kFileTimeTicksPerSecond);
}

// Types 4 and 11 are the registry's REG_DWORD and REG_QWORD; their text is a number and stays
// unquoted, while other types are quoted so that empty text or trailing spaces show. JsonValues
// makes the same split, so a further numeric type has to be added in both.
std::string ValueText(const PlannedValue& v) {
  if (v.type == 4 || v.type == 11) return v.typeName + " " + v.text;
  return v.typeName + " \"" + v.text + "\"";
}

// Finds the key by exact, case-sensitive comparison of root and path; the first match wins. The
// pointer leads into plan.registry, so it holds only while the plan lives and that list is
// unchanged. Null means the plan writes no such key, and both callers handle that.
const PlannedKey* UninstallEntry(const InstallPlan& plan) {
  for (const PlannedKey& k : plan.registry)
    if (k.root == "HKEY_LOCAL_MACHINE" && k.path == plan.uninstallKey) return &k;
  return nullptr;
}

void JsonValues(JsonWriter& json, const std::vector<PlannedValue>& values) {
  json.Key("values").BeginArray();
  for (const PlannedValue& v : values) {
    json.BeginObject().Key("name").String(v.name).Key("type").String(v.typeName).Key("data");
    // std::stoull reads decimal and throws when the text does not start with a number, so the plan
    // must hold the text of these two types as plain decimal digits.
    if (v.type == 4 || v.type == 11) json.Unsigned(std::stoull(v.text));
    else json.String(v.text);
    json.EndObject();
  }
  json.EndArray();
}

std::string PauseText(const InstallPlan& plan) {
  // Tests whether a pause is present, not its value: a stored pause of 0 prints "0 ms" and does
  // not fall through to the default texts.
  if (plan.pauseMs) return std::to_string(*plan.pauseMs) + " ms (stored by make-setup --pause-ms)";
  if (plan.fromSetup) return "the stub's build setting (10 ms unless built otherwise; make-setup --pause-ms stores one)";
  return "as the setup made of this package stores it (make-setup --pause-ms; else the stub's, 10 ms)";
}

}  // namespace

std::string FormatPlanText(const InstallPlan& plan, const std::string& package) {
  std::string out;
  // Paths, values and command lines come from the package and may hold any character: each
  // line is escaped (printable.h), so none can break a line or reach the terminal as control.
  auto line = [&](const std::string& text) { out += Printable(text) + "\n"; };
  line("Plan of " + package + ": the " + (plan.x64 ? "64" : "32") +
       "-bit setup, unattended (\"/s\"), on a fresh machine");
  line("Install folder: " + plan.installPath);
  line(std::string("Registry view: ") +
       (plan.x64 ? "64-bit" : "32-bit (HKEY_LOCAL_MACHINE\\SOFTWARE is SOFTWARE\\WOW6432Node on 64-bit Windows)"));
  line("Pause after each file: " + PauseText(plan));

  line("");
  // The count covers the whole list, including entries marked below as not written.
  line("Files (" + std::to_string(plan.files.size()) + "):");
  for (const PlannedFile& f : plan.files) {
    std::string text = "  " + (f.path.empty() ? std::string("(no target path)") : f.path) + "  " +
                       std::to_string(f.size) + " bytes";
    // A file time of 0 stands for no time and is left out; the JSON form omits its time keys on
    // the same test.
    if (f.fileTime != 0) text += "  " + FormatFileTime(f.fileTime);
    if (!f.written) text += "  (not written)";
    if (f.settingsWritten) text += "  (then the settings entries below are written into it)";
    line(text);
  }

  line("");
  line("Registry:");
  for (const PlannedKey& k : plan.registry) {
    line("  " + k.root + "\\" + k.path);
    if (k.values.empty()) line("    (key only)");
    for (const PlannedValue& v : k.values) line("    " + v.name + " = " + ValueText(v));
  }

  line("");
  line("Links (" + std::to_string(plan.links.size()) + "):");
  for (const PlannedLink& l : plan.links) {
    line("  " + l.file);
    line("    target:      " + l.target);
    line("    arguments:   " + (l.arguments.empty() ? std::string("(none)") : l.arguments));
    line("    description: " + (l.description.empty() ? std::string("(none)") : l.description));
    // The ",0" is a fixed icon index, which the JSON form gives as iconIndex 0.
    line("    icon:        " + (l.icon.empty() ? std::string("(the target's)") : l.icon + ",0"));
  }

  line("");
  line("Programs started when the setup finishes (" + std::to_string(plan.starts.size()) + "):");
  for (const PlannedStart& s : plan.starts) {
    line(std::string("  ") + (s.hidden ? "hidden" : "shown") + (s.wait ? ", waited for" : ", not waited for") +
         ": " + s.commandLine);
  }

  line("");
  line("Settings entries written:");
  for (const PlannedSetting& s : plan.settings) line("  " + s.file + " [" + s.section + "] " + s.key + " = " + s.value);

  line("");
  // Size and MD5 are taken from manifestBytes, while the lines below come from the separate
  // manifestLines.
  line("Uninstall manifest " + plan.manifestPath + " (" + std::to_string(plan.manifestBytes.size()) +
       " bytes, MD5 " + Md5Hex(plan.manifestBytes) + "):");
  for (const std::string& m : plan.manifestLines) line("  " + m);

  line("");
  line("Uninstall entry HKEY_LOCAL_MACHINE\\" + plan.uninstallKey + ":");
  // Without a matching key the heading stands alone.
  if (const PlannedKey* entry = UninstallEntry(plan))
    for (const PlannedValue& v : entry->values) line("  " + v.name + " = " + ValueText(v));

  line("");
  // Added directly, without the escaping and newline that line() supplies, so both are up to
  // FormatUninstallText.
  out += FormatUninstallText(PreviewUninstall(plan));

  line("");
  line(std::string("Restart of Windows needed: ") + (plan.restartNeeded ? "yes" : "no"));
  return out;
}

// The same plan for programs to read. Empty paths, arguments and icons stay empty strings here
// instead of the text form's placeholders such as "(none)". Calls must alternate Key and value,
// and each Begin needs its End.
std::string FormatPlanJson(const InstallPlan& plan, const std::string& package) {
  JsonWriter json;
  json.BeginObject();
  json.Key("package").String(package);
  json.Key("setup").String(plan.x64 ? "x64" : "x86");
  json.Key("installPath").String(plan.installPath);
  json.Key("registryView").String(plan.x64 ? "64-bit" : "32-bit");
  // Milliseconds, or null when the setup's stub decides (see the text form).
  json.Key("pauseMs");
  if (plan.pauseMs) json.Unsigned(*plan.pauseMs);
  else json.Null();
  json.Key("folders").BeginObject();
  // JSON object keys have to be strings, so the folder number is written as text.
  for (const auto& [csidl, path] : plan.folders) json.Key(std::to_string(csidl)).String(path);
  json.EndObject();

  json.Key("files").BeginArray();
  for (const PlannedFile& f : plan.files) {
    json.BeginObject().Key("path").String(f.path).Key("size").Unsigned(f.size);
    if (f.fileTime != 0) {
      json.Key("fileTime").Unsigned(f.fileTime).Key("time").String(FormatFileTime(f.fileTime));
      // Number rather than Unsigned, because a time before 1970 is negative.
      json.Key("unixTime").Number(UnixSeconds(f.fileTime));
    }
    json.Key("written").Bool(f.written).Key("settingsWritten").Bool(f.settingsWritten).EndObject();
  }
  json.EndArray();

  json.Key("registry").BeginArray();
  for (const PlannedKey& k : plan.registry) {
    json.BeginObject().Key("root").String(k.root).Key("key").String(k.path);
    JsonValues(json, k.values);
    json.EndObject();
  }
  json.EndArray();

  json.Key("links").BeginArray();
  for (const PlannedLink& l : plan.links) {
    json.BeginObject()
        .Key("file").String(l.file)
        .Key("target").String(l.target)
        .Key("arguments").String(l.arguments)
        .Key("description").String(l.description)
        .Key("icon").String(l.icon)
        .Key("iconIndex").Number(0)
        .Key("showCommand").Number(l.showCommand)
        .EndObject();
  }
  json.EndArray();

  json.Key("starts").BeginArray();
  for (const PlannedStart& s : plan.starts) {
    json.BeginObject()
        .Key("commandLine").String(s.commandLine)
        .Key("show").String(s.hidden ? "hidden" : "normal")
        .Key("wait").Bool(s.wait)
        .Key("byPath").Bool(s.applicationName)
        .EndObject();
  }
  json.EndArray();

  json.Key("settings").BeginArray();
  for (const PlannedSetting& s : plan.settings) {
    json.BeginObject()
        .Key("file").String(s.file)
        .Key("section").String(s.section)
        .Key("key").String(s.key)
        .Key("value").String(s.value)
        .EndObject();
  }
  json.EndArray();

  json.Key("manifest").BeginObject();
  json.Key("path").String(plan.manifestPath);
  json.Key("size").Unsigned(plan.manifestBytes.size());
  json.Key("md5").String(Md5Hex(plan.manifestBytes));
  json.Key("lines").BeginArray();
  for (const std::string& m : plan.manifestLines) json.String(m);
  json.EndArray();
  json.EndObject();

  json.Key("uninstallEntry").BeginObject();
  json.Key("root").String("HKEY_LOCAL_MACHINE").Key("key").String(plan.uninstallKey);
  const PlannedKey* entry = UninstallEntry(plan);
  // With no entry an empty list is passed, so "values" is present as an empty array either way.
  JsonValues(json, entry ? entry->values : std::vector<PlannedValue>());
  json.EndObject();

  json.Key("uninstall");
  WriteUninstallJson(json, PreviewUninstall(plan));
  json.Key("restartNeeded").Bool(plan.restartNeeded);
  json.EndObject();
  return json.Text();
}

namespace {

// "--folder <csidl>=<path>": the folder number (0..255) and the path without trailing backslashes
// (the shell gives none), a drive root such as "D:\\" kept whole.
std::pair<int, std::string> FolderValue(const std::string& option, const std::string& value) {
  // Splits at the first '=', so the path itself may contain more of them. "38=D:\Apps\" gives 38
  // and "D:\Apps"; "38=D:\" keeps its backslash because the path is only three characters long. A
  // missing '=' or an empty path is a usage error.
  const size_t eq = value.find('=');
  if (eq == std::string::npos || eq + 1 == value.size())
    throw ToolError(kExitUsage, option + ": CSIDL=PATH expected, got " + value);
  const int csidl = static_cast<int>(ParseNumber(value.substr(0, eq), option, 0, 255));
  std::string path = value.substr(eq + 1);
  while (path.size() > 3 && path.back() == '\\') path.pop_back();
  return {csidl, path};
}
// Runs the real parser and drops its result, so what passes here is exactly what RunPlanCommand
// can parse later.
void CheckFolder(const std::string& option, const std::string& value) { FolderValue(option, value); }

void CheckInstallDir(const std::string& option, const std::string& value) {
  if (value.empty()) throw ToolError(kExitUsage, option + ": a folder is needed");
}

const ArgumentEntry kArguments[] = {{"<package|setup.exe>", "the package"}};
// RunPlanCommand looks options up by these names as text, so a renamed option must be changed
// there too.
const OptionEntry kOptions[] = {
    {"--install-dir", "<dir>", "the install folder, as the setup's \"/d=\" gives it", false, false, CheckInstallDir},
    {"--x64", nullptr, "the 64-bit setup's folders (default: the 32-bit setup's, C:\\Program Files (x86))"},
    {"--folder", "<csidl>=<path>", "the path of a shell folder by its CSIDL number", false, true, CheckFolder},
    {"--codepage", "<n>", "code page of the record names and commands, default 936", false, false, CheckCodePage},
    {"--json", nullptr, "one JSON document instead of text"},
};

}  // namespace

const CommandTable kPlanCommand = {
    "plan", kArguments, kOptions,
    "Runs the setup's install code against in-memory seams and prints what it would do\n"
    "on a fresh machine: files, registry, links, started programs, settings entries,\n"
    "manifest and uninstall entry, and the pause after each file. Takes a package or a\n"
    "setup that make-setup wrote (its package, machine type and pause). Build host only.\n"};

int RunPlanCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kPlanCommand, argc, argv);
  // Answered before arguments[0] is read and before RequirePlanHost, so help needs neither a
  // package nor a suitable host.
  if (line.help) return PrintUsage(kPlanCommand, stdout);
  PlanOptions options;
  options.x64 = line.Has("--x64");
  options.installDir = line.Value("--install-dir");
  for (const std::string& folder : line.Values("--folder")) {
    const auto [csidl, path] = FolderValue("--folder", folder);
    // Assignment, so a folder number that occurs twice keeps the later path in the list.
    options.folders[csidl] = path;
  }
  options.codePage = CodePageOption(line, options.codePage);
  RequirePlanHost();
  const std::string& file = line.arguments[0];
  std::vector<uint8_t> bytes = ReadWholeFile(ArgPath(file));
  // A made setup (a Windows program) is planned from the package it carries, for its machine type
  // unless --x64 says otherwise, with the pause it stores.
  std::optional<uint32_t> pauseMs;
  // The size test comes first so that an empty or one-byte file is not indexed past its end.
  // Anything without the mark goes to PlanInstall as a package.
  const bool fromSetup = bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
  if (fromSetup) {
    // The file's bytes are moved into the image, so bytes must not be read again until the package
    // is assigned to it below.
    const PeImage image = PeImage::Parse(std::move(bytes), file);
    const std::vector<Resource> resources = ReadResources(image);
    const Bytes* package = FindPackageResource(resources);
    if (!package) throw ToolError(kExitBadPackage, file + ": a setup without a package (a stub)");
    // Copied, because the resource list ends with this block while PlanInstall needs the bytes
    // after it.
    bytes = *package;
    pauseMs = FindExtractPause(resources);
    // The option can only widen the choice: --x64 plans a 32-bit setup as 64-bit, but a 64-bit
    // setup is never planned as 32-bit.
    options.x64 = options.x64 || image.is64();
  }
  InstallPlan plan = PlanInstall(bytes, options);
  // These two are set after PlanInstall, whose result would overwrite them, and before formatting,
  // since PauseText reads both.
  plan.fromSetup = fromSetup;
  plan.pauseMs = pauseMs;
  const std::string text = line.Has("--json") ? FormatPlanJson(plan, file) : FormatPlanText(plan, file);
  // Written by length, so percent signs or zero bytes in the text go out unchanged.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitOk;
}

}  // namespace packtool
