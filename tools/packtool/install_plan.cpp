#include "install_plan.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <variant>

#include "actions/registration.h"
#include "envcheck/env_check.h"
#include "base/thread.h"
#include "platform/codepage.h"
#include "platform/libraries_host.h"
#include "platform/memory_filesystem.h"
#include "platform/paths.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_folders_host.h"
#include "platform/shell_links_host.h"
#include "platform/volumes.h"
#include "run/install_run.h"
#include "settings/config.h"
#include "tool_error.h"

namespace packtool {
namespace {

using setup::FromAnsi;
using setup::ToUtf8;

std::string AnsiToUtf8(const std::string& ansi) { return ToUtf8(FromAnsi(ansi)); }

class PlanClock : public setup::IClock {
 public:
  setup::LocalTime Now() override { return setup::SystemClock().Now(); }
  void Sleep(uint32_t) override {}
};

// The run's driver in the plan: the unattended answers, no windows, and a record of the steps.
// The worker's files arrive on its thread, everything else on this one.
class PlanDriver : public setup::IRunDriver {
 public:
  struct Save {
    std::u16string path;
    uint64_t size = 0;
    bool ok = false;
    uint64_t fileTime = 0;
  };
  struct KeyRecord {
    setup::RegRoot root;
    std::string path;                 // as first written
    std::vector<std::string> values;  // names as first written
  };

  std::vector<Save> saves;  // the worker's files, until its result
  std::vector<KeyRecord> keys;
  std::vector<setup::ShellLinkRequest> links;
  std::vector<setup::ProgramStarted> starts;
  std::vector<std::u16string> messages;
  std::atomic<bool> resultArrived{false};
  std::atomic<int32_t> result{-1};
  setup::IPackageBytes* handedBack = nullptr;  // written before resultArrived, read after it
  bool workerDone = false;

  void Message(const std::u16string& text, setup::RunMessage) override { messages.push_back(text); }
  bool ConfirmEarlierInstall(const std::u16string&) override { return true; }
  setup::PackageResult CheckEnvironment(setup::InstallSession& session, setup::WaitMode mode,
                                        const setup::Seams& seams) override {
    // A fresh machine: detection finds nothing, and there is no running product to stop.
    if (mode != setup::WaitMode::Detect) return setup::PKG_OK;
    setup::PackageResult found = setup::PKG_OK;
    setup::DetectInstallation(session, seams, [&found](setup::PackageResult code) { found = code; });
    return found;
  }
  std::optional<setup::OptionsAnswer> OfferOptions(const setup::OptionsOffer& offer) override {
    return setup::OptionsAnswer{offer.folder, true};
  }
  void ShowFolder(const std::u16string&) override {}
  void FocusFolder() override {}
  void ShowProgressPage() override {}
  void ShowStatus(const std::u16string&) override {}
  void ShowProgress(int32_t) override {}
  void AdvanceProgress(int) override {}
  void ProcessMessages() override {}
  void OfferPartner() override {}
  std::optional<bool> OfferFinish() override { return true; }
  bool PostWorkerResult(setup::PackageResult code, setup::IPackageBytes* stream) override {
    handedBack = stream;
    result = static_cast<int32_t>(code);
    resultArrived.store(true, std::memory_order_release);
    return true;
  }
  void Step(const setup::RunStep& step) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::visit([this](const auto& s) { Record(s); }, step);
  }
  void End(setup::SetupExitCode) override {}

 private:
  static std::string Fold(std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    while (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
  }
  KeyRecord& Key(setup::RegRoot root, const std::string& subKey) {
    for (KeyRecord& k : keys)
      if (k.root == root && Fold(k.path) == Fold(subKey)) return k;
    keys.push_back({root, subKey, {}});
    return keys.back();
  }
  void Record(const setup::FileWritten& s) {
    if (!workerDone) saves.push_back({s.path, s.size, s.result.ok(), s.result.ok() ? s.lastWriteTime.value_or(0) : 0});
  }
  // The worker writes each file under its final name plus kNewFileSuffix (and a number) and
  // renames it over the final one: the save carries the final name. An earlier file moved aside
  // is no save.
  void Record(const setup::FileMoved& s) {
    if (workerDone || !s.result.ok() || !s.from.starts_with(s.to) ||
        !std::u16string_view(s.from).substr(s.to.size()).starts_with(setup::kNewFileSuffix))
      return;
    for (auto save = saves.rbegin(); save != saves.rend(); ++save)
      if (save->path == s.from) {
        save->path = s.to;
        break;
      }
  }
  void Record(const setup::RegistryKeyCreated& s) {
    if (s.result.ok()) Key(s.root, s.subKey);
  }
  void Record(const setup::RegistryValueWritten& s) {
    if (!s.result.ok()) return;
    KeyRecord& key = Key(s.root, s.subKey);
    bool known = false;
    for (const std::string& v : key.values) known |= Fold(v) == Fold(s.name);
    if (!known) key.values.push_back(s.name);
  }
  void Record(const setup::LinkCreated& s) { links.push_back(s.request); }
  void Record(const setup::ProgramStarted& s) { starts.push_back(s); }
  template <typename Other>
  void Record(const Other&) {}

  std::mutex mutex_;
};

const char* RootName(setup::RegRoot root) {
  switch (root) {
    case setup::RegRoot::ClassesRoot: return "HKEY_CLASSES_ROOT";
    case setup::RegRoot::CurrentConfig: return "HKEY_CURRENT_CONFIG";
    case setup::RegRoot::CurrentUser: return "HKEY_CURRENT_USER";
    case setup::RegRoot::Users: return "HKEY_USERS";
    case setup::RegRoot::LocalMachine: return "HKEY_LOCAL_MACHINE";
  }
  return "?";
}

PlannedValue DescribeValue(const std::string& name, const setup::RegValue& value) {
  PlannedValue v;
  v.name = AnsiToUtf8(name);
  v.type = value.type;
  v.bytes = value.data;
  auto le = [&](size_t n) {
    uint64_t x = 0;
    for (size_t i = 0; i < n && i < value.data.size(); ++i) x |= static_cast<uint64_t>(uint8_t(value.data[i])) << (8 * i);
    return x;
  };
  switch (value.type) {
    case setup::kRegSz: {
      std::string text = value.data;
      if (!text.empty() && text.back() == '\0') text.pop_back();
      v.typeName = "REG_SZ";
      v.text = AnsiToUtf8(text);
      break;
    }
    case setup::kRegDword:
      v.typeName = "REG_DWORD";
      v.text = std::to_string(static_cast<uint32_t>(le(4)));
      break;
    case setup::kRegQword:
      v.typeName = "REG_QWORD";
      v.text = std::to_string(le(8));
      break;
    default: v.typeName = "type " + std::to_string(value.type);
  }
  return v;
}

// [BaseInfo] entries the setup reads or writes.
constexpr const char16_t* kSettingKeys[] = {u"InstallDateTime", u"HardwareID", u"Channel", u"MainVersion",
                                            u"ProductID"};

std::map<std::u16string, std::u16string> ReadSettings(setup::IFileSystem& files, const std::u16string& file) {
  std::map<std::u16string, std::u16string> values;
  setup::TConfig config(files);
  config.Open(file);
  for (const char16_t* key : kSettingKeys) {
    // A value can never be this text: the encoding gives hexadecimal digits or nothing.
    const std::u16string missing = u"\n";
    const std::u16string value = config.ReadString(u"BaseInfo", key, missing);
    if (value != missing) values[key] = value;
  }
  return values;
}

}  // namespace

std::map<int, std::string> PlanFolders(const PlanOptions& options) {
  const std::string pf = options.x64 ? "C:\\Program Files" : "C:\\Program Files (x86)";
  std::map<int, std::string> folders = {
      {setup::kCsidlDesktopDirectory, "C:\\Users\\User\\Desktop"},
      {setup::kCsidlFonts, "C:\\Windows\\Fonts"},
      {setup::kCsidlCommonPrograms, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {setup::kCsidlAppData, "C:\\Users\\User\\AppData\\Roaming"},
      {setup::kCsidlWindows, "C:\\Windows"},
      {setup::kCsidlSystem, options.x64 ? "C:\\Windows\\System32" : "C:\\Windows\\SysWOW64"},
      {setup::kCsidlProgramFiles, pf},
      {setup::kCsidlProgramFilesCommon, pf + "\\Common Files"},
  };
  for (const auto& [csidl, path] : options.folders) folders[csidl] = path;
  return folders;
}

InstallPlan PlanInstall(const std::vector<uint8_t>& package, const PlanOptions& options) {
  setup::SetHostAnsiCodePage(options.codePage);
  setup::InitSynchronize();
  if (options.installDir.find('"') != std::string::npos)
    throw ToolError(kExitUsage, "plan: an install folder cannot hold a double quote");

  InstallPlan plan;
  plan.x64 = options.x64;
  plan.folders = PlanFolders(options);

  setup::HostRegistry registry;
  setup::HostShellFolders folders;
  for (const auto& [csidl, path] : plan.folders) folders.folders[csidl] = setup::ToAnsi(setup::FromUtf8(path));
  setup::HostProcesses processes;
  setup::HostShellLinks links;
  setup::HostLibraries libraries;
  PlanClock clock;
  // The machine's files, in memory: every drive exists, nothing is written to the disk. The
  // product's files keep their sizes and times, and their bytes only up to 1 MiB (the settings
  // file the setup reads back is far smaller), so a product of any size plans in little memory.
  setup::MemoryFileSystem files(uint64_t{1} << 20);
  const setup::Seams seams{files, registry, folders, processes, links, libraries, clock};
  // Every drive has room: the plan shows what the setup does, not whether a disk can take it.
  setup::HostVolumes volumes;
  volumes.freeBytes = uint64_t{1} << 62;

  // The setup's unattended run, with "/d=" for the folder asked for.
  auto session = std::make_unique<setup::InstallSession>();
  session->sParam = u"/s";
  if (!options.installDir.empty()) session->sParam += u" /d=\"" + setup::FromUtf8(options.installDir) + u"\"";
  setup::RunServices services = setup::RunServices::Standard();
  services.loadPackage = [&package] {
    return std::make_unique<setup::TMemoryPackageBytes>(package.data(), package.size());
  };
  setup::TInstallRun run(std::move(session), seams, volumes, std::move(services));
  PlanDriver driver;
  run.Start(driver);
  if (run.Ended()) {
    const std::string why = driver.messages.empty() ? std::string() : ": " + ToUtf8(driver.messages.back());
    throw ToolError(kExitUsage, "plan: the setup ends before installing (exit code " +
                                    std::to_string(setup::ToExitCode(run.ExitCode())) + ")" + why);
  }
  setup::InstallSession& s = run.Session();
  plan.installPath = ToUtf8(s.InstallPath);
  libraries.libraries[s.InstallPath + u"Tavicore.dll"] = {{"getVireoUUID", "{getVireoUUID}"},
                                                          {"gethardid", "{gethardid}"}};

  // The extraction worker runs on its own thread, as in the setup; its queued reports run here.
  while (!driver.resultArrived.load(std::memory_order_acquire)) setup::CheckSynchronize(20);
  setup::CheckSynchronize();  // the reports it queued before the result
  const auto code = static_cast<setup::PackageResult>(driver.result.load());
  if (code != setup::PKG_DONE) {
    // A file the setup could not write is named, with the error the setup would report.
    const std::string file = s.WriteFailure ? ": " + ToUtf8(s.WriteFailure->path) + " (error " +
                                                  std::to_string(s.WriteFailure->result.code) + ")"
                                            : std::string();
    throw ToolError(kExitBadPackage, std::string("plan: the setup refuses the package: ") +
                                         setup::PackageResultName(code) + " (" +
                                         std::to_string(static_cast<int>(code)) + ")" + file);
  }
  driver.workerDone = true;
  plan.restartNeeded = s.bRestart;
  for (const PlanDriver::Save& f : driver.saves) plan.files.push_back({ToUtf8(f.path), f.size, f.fileTime, f.ok});

  // The result handler: registration (its unattended end runs the finish), manifest, uninstall
  // entry.
  const std::u16string settingsFile = s.InstallPath + u"Data\\User.dat";
  const auto settingsBefore = ReadSettings(files, settingsFile);
  run.OnWorkerResult(code, driver.handedBack);

  for (const auto& [key, value] : ReadSettings(files, settingsFile)) {
    const auto before = settingsBefore.find(key);
    if (before == settingsBefore.end() || before->second != value)
      plan.settings.push_back({ToUtf8(settingsFile), "BaseInfo", ToUtf8(key), ToUtf8(value)});
  }
  if (!plan.settings.empty()) {
    for (PlannedFile& f : plan.files) f.settingsWritten |= f.path == plan.settings.front().file;
  }
  // Written order: the install time first, then the hardware id.
  std::stable_sort(plan.settings.begin(), plan.settings.end(), [](const PlannedSetting& a, const PlannedSetting& b) {
    return (a.key == "InstallDateTime") > (b.key == "InstallDateTime");
  });

  for (const PlanDriver::KeyRecord& k : driver.keys) {
    PlannedKey key{RootName(k.root), AnsiToUtf8(k.path), {}};
    for (const std::string& name : k.values) {
      if (const auto value = registry.QueryValue(k.root, k.path, name)) key.values.push_back(DescribeValue(name, *value));
    }
    plan.registry.push_back(std::move(key));
  }
  for (const setup::ShellLinkRequest& r : driver.links)
    plan.links.push_back({ToUtf8(r.linkFile), AnsiToUtf8(r.targetAnsi), "", AnsiToUtf8(r.descriptionAnsi),
                          AnsiToUtf8(r.iconFileAnsi), 5, true});
  for (const setup::ProgramStarted& r : driver.starts) {
    if (r.program.empty()) plan.starts.push_back({AnsiToUtf8(r.commandLineAnsi), true, r.wait, false});
    else plan.starts.push_back({ToUtf8(r.program), false, false, true});
  }

  const std::u16string manifest = s.InstallPath + u"Uninstall.dat";
  plan.manifestPath = ToUtf8(manifest);
  if (const auto bytes = files.ReadFile(manifest)) {
    plan.manifestBytes = *bytes;
    setup::TStringList lines;
    lines.LoadFromBytes(plan.manifestBytes, options.codePage);
    for (const std::u16string& line : lines.Lines()) plan.manifestLines.push_back(ToUtf8(line));
  }
  plan.uninstallKey = ToUtf8(setup::kUninstallKey);
  return plan;
}

}  // namespace packtool
