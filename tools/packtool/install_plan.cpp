#include "install_plan.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "actions/action_context.h"
#include "actions/launch.h"
#include "actions/registration.h"
#include "base/thread.h"
#include "package/decode_thread.h"
#include "platform/codepage.h"
#include "platform/libraries_host.h"
#include "platform/paths.h"
#include "platform/processes_host.h"
#include "platform/registry_host.h"
#include "platform/shell_folders_host.h"
#include "platform/shell_links_host.h"
#include "settings/config.h"
#include "tool_error.h"
#include "ui/install_flow.h"

namespace packtool {
namespace {

namespace fs = std::filesystem;
using setup::FromAnsi;
using setup::ToUtf8;

std::string AnsiToUtf8(const std::string& ansi) { return ToUtf8(FromAnsi(ansi)); }

// The current folder for the length of the run, and a fresh temporary folder that stands for the
// machine's root; both are undone when the run ends, however it ends.
class MachineRoot {
 public:
  MachineRoot() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/packtool-plan.XXXXXX";
    if (!::mkdtemp(pattern.data())) throw ToolError(kExitUnwritable, "plan: cannot make a temporary folder");
    root_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(root_);
    // Every drive exists, as the drives a path can name do on a machine; the setup creates the
    // folders below a drive, never the drive.
    for (char drive = 'A'; drive <= 'Z'; ++drive) fs::create_directory(std::string(1, drive) + ":");
  }
  ~MachineRoot() {
    std::error_code ignored;
    fs::current_path(previous_, ignored);
    fs::remove_all(root_, ignored);
  }
  MachineRoot(const MachineRoot&) = delete;
  MachineRoot& operator=(const MachineRoot&) = delete;

 private:
  fs::path root_;
  fs::path previous_;
};

// The host file system, recording the files saved and the times set.
class RecordingFiles : public setup::IFileSystem {
 public:
  struct Save {
    std::u16string path;
    uint64_t size = 0;
    bool ok = false;
    uint64_t fileTime = 0;
  };
  std::vector<Save> saves;

  bool FileExists(const std::u16string& p) override { return real().FileExists(p); }
  bool DirectoryExists(const std::u16string& p) override { return real().DirectoryExists(p); }
  setup::OsResult CreateDir(const std::u16string& p) override { return real().CreateDir(p); }
  setup::OsResult CreateProtectedDir(const std::u16string& p) override { return real().CreateProtectedDir(p); }
  setup::OsResult DeleteFile(const std::u16string& p) override { return real().DeleteFile(p); }
  setup::OsResult MoveFile(const std::u16string& from, const std::u16string& to) override {
    return real().MoveFile(from, to);
  }
  setup::OsResult ScheduleDeleteAtReboot(const std::u16string& p) override { return real().ScheduleDeleteAtReboot(p); }
  void SaveToFile(const std::u16string& p, const void* data, size_t size, std::optional<uint64_t> t) override {
    saves.push_back({p, size, false, 0});
    real().SaveToFile(p, data, size, t);
    saves.back().ok = true;
    saves.back().fileTime = t.value_or(0);
  }
  setup::OsValue<std::string> ReadFile(const std::u16string& p) override { return real().ReadFile(p); }
  // The plan's paths are the setup's own ("C:\\..."), read relative to the plan's folder.
  bool IsAbsolutePath(const std::u16string& p) override { return setup::IsWindowsAbsolutePath(p); }
  bool IsLink(const std::u16string& p) override { return real().IsLink(p); }

 private:
  static setup::IFileSystem& real() { return setup::SystemFileSystem(); }
};

// The in-memory registry, remembering the order in which keys and values were first written.
class RecordingRegistry : public setup::IRegistry {
 public:
  struct KeyRecord {
    setup::RegRoot root;
    std::string path;                 // as first written
    std::vector<std::string> values;  // names as first written
  };
  std::vector<KeyRecord> keys;
  setup::HostRegistry store;

  setup::OsResult CreateKey(setup::RegRoot root, const std::string& subKey) override {
    const setup::OsResult result = store.CreateKey(root, subKey);
    if (result.ok()) Record(root, subKey);
    return result;
  }
  setup::OsResult SetValue(setup::RegRoot root, const std::string& subKey, const std::string& name, uint32_t type,
                           const std::string& data) override {
    const setup::OsResult result = store.SetValue(root, subKey, name, type, data);
    if (result.ok()) {
      KeyRecord& key = Record(root, subKey);
      bool known = false;
      for (const std::string& v : key.values) known |= Fold(v) == Fold(name);
      if (!known) key.values.push_back(name);
    }
    return result;
  }
  setup::OsValue<setup::RegValue> QueryValue(setup::RegRoot root, const std::string& subKey,
                                             const std::string& name) override {
    return store.QueryValue(root, subKey, name);
  }

 private:
  static std::string Fold(std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    while (!text.empty() && text.back() == '\\') text.pop_back();
    return text;
  }
  KeyRecord& Record(setup::RegRoot root, const std::string& subKey) {
    for (KeyRecord& k : keys)
      if (k.root == root && Fold(k.path) == Fold(subKey)) return k;
    keys.push_back({root, subKey, {}});
    return keys.back();
  }
};

class PlanClock : public setup::IClock {
 public:
  setup::LocalTime Now() override { return setup::SystemClock().Now(); }
  void Sleep(uint32_t) override {}
};

// The worker's view: progress is not shown; the result is kept for the run's loop.
class WorkerView : public setup::IDecodeView {
 public:
  std::atomic<int32_t> result{-1};
  std::unique_ptr<setup::IPackageBytes> handedBack;
  void ShowStatus(const std::u16string&) override {}
  void ShowProgress(int32_t) override {}
  void PostResult(setup::DecodeResult r) override {
    handedBack = std::move(r.ResStream);
    result = static_cast<int32_t>(r.code);
  }
};

// The main window as the install actions see it in an unattended run: the finish handler starts
// the queued programs in order and then the partner program when it was offered. `context` is
// the context the install actions run with (set before they run).
class UnattendedView : public setup::IInstallView {
 public:
  setup::ActionContext* context = nullptr;

  void SetStatus(const std::u16string&) override {}
  void AdvanceProgress(int) override {}
  void ProcessMessages() override {}
  void ShowPartnerOption() override { partnerTicked_ = true; }
  void ShowFinishPage() override {}
  bool IsSilent() const override { return true; }
  void Finish() override {
    for (int i = 0; i < context->execList.Count(); ++i) setup::DoWinExec(*context, context->execList[i]);
    if (partnerTicked_) {
      const std::u16string partner = context->session.InstallPath + u"Pellinor\\PellinorSetup.exe";
      if (context->seams.files.FileExists(partner)) context->seams.processes.StartProgram(partner);
    }
  }

 private:
  bool partnerTicked_ = false;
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
  MachineRoot machine;

  InstallPlan plan;
  plan.x64 = options.x64;
  plan.folders = PlanFolders(options);

  RecordingFiles files;
  RecordingRegistry registry;
  setup::HostShellFolders folders;
  for (const auto& [csidl, path] : plan.folders) folders.folders[csidl] = setup::ToAnsi(setup::FromUtf8(path));
  setup::HostProcesses processes;
  setup::HostShellLinks links;
  setup::HostLibraries libraries;
  PlanClock clock;
  const setup::Seams seams{files, registry, folders, processes, links, libraries, clock};

  // Start-up of an unattended run on a fresh machine, then the install button's normalisation.
  setup::InstallSession session;
  const std::u16string programFiles = setup::FromUtf8(plan.folders[setup::kCsidlProgramFiles]);
  session.InstallPath = setup::NormaliseInstallPath(
      setup::DefaultInstallPath(setup::FromUtf8(options.installDir), programFiles));
  session.CreateLists();
  plan.installPath = ToUtf8(session.InstallPath);
  libraries.libraries[session.InstallPath + u"Tavicore.dll"] = {
      {"getVireoUUID", "{getVireoUUID}"}, {"gethardid", "{gethardid}"}};

  // The extraction worker, on its own thread as in the setup; its queued reports run here.
  WorkerView worker;
  new setup::TDecodeThread(session, std::make_unique<setup::TMemoryPackageBytes>(package.data(), package.size()),
                           worker, seams);
  while (worker.result == -1) setup::CheckSynchronize(20);
  setup::CheckSynchronize();  // the reports it queued before the result: none may outlive `worker`
  const auto code = static_cast<setup::PackageResult>(worker.result.load());
  if (code != setup::PKG_DONE) {
    throw ToolError(kExitBadPackage, std::string("plan: the setup refuses the package: ") +
                                         setup::PackageResultName(code) + " (" +
                                         std::to_string(static_cast<int>(code)) + ")");
  }
  session.ResStream = std::move(worker.handedBack);
  plan.restartNeeded = session.bRestart;
  for (const RecordingFiles::Save& s : files.saves)
    plan.files.push_back({ToUtf8(s.path), s.size, s.fileTime, s.ok});
  files.saves.clear();

  // The result handler: registration (its unattended end runs the finish handler), manifest,
  // uninstall entry.
  const std::u16string settingsFile = session.InstallPath + u"Data\\User.dat";
  const auto settingsBefore = ReadSettings(files, settingsFile);
  UnattendedView view;
  setup::TStringList execList;
  setup::ActionContext context{session, view, execList, seams};
  view.context = &context;
  setup::InstallActions(context);
  setup::SaveUninstallData(session, files);
  setup::WriteUninstallInfo(session, files, registry);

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

  for (const RecordingRegistry::KeyRecord& k : registry.keys) {
    PlannedKey key{RootName(k.root), AnsiToUtf8(k.path), {}};
    for (const std::string& name : k.values) {
      if (const auto value = registry.store.QueryValue(k.root, k.path, name)) key.values.push_back(DescribeValue(name, *value));
    }
    plan.registry.push_back(std::move(key));
  }
  for (size_t i = 0; i < links.requests.size(); ++i) {
    const setup::ShellLinkRequest& r = links.requests[i];
    plan.links.push_back({ToUtf8(r.linkFile), AnsiToUtf8(r.targetAnsi), "", AnsiToUtf8(r.descriptionAnsi),
                          AnsiToUtf8(r.iconFileAnsi), 5, true});
  }
  for (const setup::HostProcesses::Request& r : processes.requests) {
    if (r.program.empty()) plan.starts.push_back({AnsiToUtf8(r.commandLine), true, r.wait, false});
    else plan.starts.push_back({ToUtf8(r.program), false, false, true});
  }

  const std::u16string manifest = session.InstallPath + u"Uninstall.dat";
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
