// The install actions for real: a package's command list, the registration and the uninstall
// records run against the registry, the shell, processes and files of a wine prefix, then every
// effect is read back through Win32. Fixture programs stand in for the product's files.
// Usage: actions_wine_check.exe <folder holding fixture_record.exe and Tavicore.dll>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "actions/command_list.h"
#include "actions/hardware_id.h"
#include "actions/launch.h"
#include "actions/registration.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/libraries.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "session/install_session.h"
#include "settings/config.h"

using namespace setup;

namespace {

// Raised by Check alone and read at the end of main, where any value above zero makes the exit
// code 1.
int failures = 0;

// A failure is printed and counted but does not end the run, so one broken action can show up as
// several FAIL entries further down. Nothing is printed for a check that holds.
void Check(bool ok, const std::string& what, const std::string& got = {}, const std::string& want = {}) {
  if (ok) return;
  ++failures;
  std::printf("FAIL %s\n  got:  [%s]\n  want: [%s]\n", what.c_str(), got.c_str(), want.c_str());
}
void CheckEq(const std::string& got, const std::string& want, const std::string& what) {
  Check(got == want, what, got, want);
}
// The comparison is on the UTF-16 text itself; the UTF-8 forms serve only the printout.
void CheckEq(const std::u16string& got, const std::u16string& want, const std::string& what) {
  Check(got == want, what, ToUtf8(got), ToUtf8(want));
}

// Takes the place of the install window. Calls are kept as text in the order they arrive, so main
// can test which one came last; progress is only summed.
class HeadlessView : public IInstallView {
 public:
  void SetStatus(const std::u16string& text) override { events.push_back(u"status:" + text); }
  void AdvanceProgress(int delta) override { progress += delta; }
  void ProcessMessages() override {
    // PeekMessageW with PM_REMOVE empties the queue and returns at once when nothing is left, so
    // this never waits for a message.
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
  }
  void ShowPartnerOption() override { events.push_back(u"partner"); }
  void ShowFinishPage() override { events.push_back(u"finish-page"); }
  bool IsSilent() const override { return false; }
  void Finish() override { events.push_back(u"finish"); }
  std::vector<std::u16string> events;
  int progress = 0;
};

// Holds the raw bytes of a value, including the terminating zero of a stored string. When the key
// or the value is missing, found stays false and data stays empty.
struct RegRead {
  DWORD type = 0;
  std::string data;
  bool found = false;
};

// A missing key, a missing value and a value longer than the 1024-byte buffer all come back as
// found == false. Callers therefore test found before they trust type or data.
RegRead Query(HKEY root, const char* key, const char* name) {
  RegRead r;
  UniqueRegKey h;
  if (::RegOpenKeyExA(root, key, 0, KEY_READ, h.Put()) != ERROR_SUCCESS) return r;
  char buffer[1024];
  DWORD size = sizeof buffer;
  if (::RegQueryValueExA(h.Get(), name, nullptr, &r.type, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS) {
    r.found = true;
    // Assigned with its length, because binary values contain zero bytes: a REG_DWORD of 16 is the
    // four bytes 10 00 00 00 and would be cut after the first one as a C string.
    r.data.assign(buffer, size);
  }
  return r;
}

void CheckSz(HKEY root, const char* key, const char* name, const std::string& want) {
  const RegRead r = Query(root, key, name);
  Check(r.found && r.type == REG_SZ, std::string(name) + " is a REG_SZ", std::to_string(r.type), "1");
  // The stored terminator is part of the expectation: "web" must be four bytes in the registry,
  // and a value written without its zero fails here.
  CheckEq(r.data, want + std::string(1, '\0'), std::string(key) + " " + name);
}

// A file that cannot be opened reads as empty text. The log checks depend on this, since the log
// may not exist until the first fixture program has run.
std::string ReadAll(const std::u16string& path) {
  // Sharing for read and write lets the open succeed while a fixture program still has the log
  // open for writing.
  const UniqueFileHandle h(
      ::CreateFileW(W(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h) return {};
  std::string out;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(h.Get(), buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  return out;
}

// Picks the log lines of one program by the name it was started under. The tab after the name ends
// the match, so a longer name that begins the same way is not counted.
std::vector<std::string> LogLinesOf(const std::string& log, const std::string& exe) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < log.size()) {
    size_t end = log.find("\r\n", at);
    // A last line without its line break is still examined; at then moves past the end of the text
    // and the loop stops.
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind("exe=" + exe + "\t", 0) == 0) lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

// The index starts at -1 so that a link whose icon was never read cannot pass for one with icon
// index 0.
struct LinkRead {
  bool loaded = false;
  std::u16string path, description, icon;
  int iconIndex = -1;
};

// Needs COM to be initialized on the calling thread, which main's ComScope provides. On any
// failure up to the load, the result keeps loaded == false and empty texts.
LinkRead ReadLink(const std::u16string& file) {
  LinkRead r;
  ComPtr<IShellLinkW> link;
  if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.Put())))) {
    return r;
  }
  // A second interface of the same shell link object: loading the file through it fills what the
  // getters on link then return.
  ComPtr<IPersistFile> persist;
  if (SUCCEEDED(link.Get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(persist.Put())))) {
    if (SUCCEEDED(persist.Get()->Load(W(file), STGM_READ))) {
      r.loaded = true;
      wchar_t buffer[MAX_PATH * 2] = {};
      // SLGP_RAWPATH asks for the path as stored, with environment variables left unexpanded.
      link.Get()->GetPath(buffer, MAX_PATH * 2, nullptr, SLGP_RAWPATH);
      r.path = FromW(buffer);
      // Cleared before each further getter, so one that writes nothing yields an empty text and
      // not the previous field's.
      buffer[0] = 0;
      link.Get()->GetDescription(buffer, MAX_PATH * 2);
      r.description = FromW(buffer);
      buffer[0] = 0;
      link.Get()->GetIconLocation(buffer, MAX_PATH * 2, &r.iconIndex);
      r.icon = FromW(buffer);
    }
  }
  return r;
}

// The ShowCommand field of the link file's header (offset 60): readers map any value but 1, 3 and
// 7 to SW_SHOWNORMAL, so the stored number is checked in the file itself.
int StoredShowCommand(const std::string& bytes) {
  // The field takes bytes 60 to 63, hence the minimum of 64. The result of -1 for a short or
  // missing file equals no show command tested here.
  if (bytes.size() < 64) return -1;
  // Low byte first: 05 00 gives 5. The casts keep bytes of 0x80 and above from turning negative.
  // Only the lower half of the four-byte field is read.
  return static_cast<unsigned char>(bytes[60]) | static_cast<unsigned char>(bytes[61]) << 8;
}

// The shell resolves a link's target to its full path, which folds a doubled separator.
std::u16string FoldSeparators(std::u16string path) {
  // The search starts at index 2 so the leading pair of a network path survives. One separator is
  // erased per round and the search repeats, so a run of three also ends up as one.
  for (size_t at; (at = path.find(u"\\\\", 2)) != std::u16string::npos;) path.erase(at, 1);
  return path;
}

std::u16string ShellFolder(int csidl) {
  wchar_t buffer[MAX_PATH] = {};
  ::SHGetFolderPathW(nullptr, csidl, nullptr, 0, buffer);
  return FromW(buffer);
}

}  // namespace

// Works in a fixed order: lay out the install folder and settings, fill the command list, run the
// pass, start the queued programs, then read everything back. Later checks rely on the state left
// by earlier steps. Exits with 0 when all checks hold, 1 after failures and 2 without the folder
// argument.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::printf("usage: actions_wine_check <fixture folder>\n");
    return 2;
  }
  const ComScope com;
  const std::u16string fixtures = FromAnsi(argv[1]) + u"\\";
  const std::u16string dir = u"C:\\Program Files\\Corbelwick Test";
  const std::string dir8 = "C:\\Program Files\\Corbelwick Test";
  InstallSession session;
  const std::u16string& InstallPath = session.InstallPath;
  // The path ends in a separator, so "$InstallDir\QnMgr.exe" expands with two of them. Several
  // expectations below contain that doubled separator on purpose.
  session.InstallPath = dir + u"\\";
  // The empty entry comes first because CreateDirectoryW makes one level only: the install folder
  // must exist before its subfolders. Results are ignored, so folders that already exist do no
  // harm.
  for (const char16_t* sub : {u"", u"\\Data", u"\\Pellinor"}) ::CreateDirectoryW(W(dir + sub), nullptr);
  const std::u16string record = fixtures + u"fixture_record.exe";
  // One recording program is copied under five names; the name in its log line then tells which
  // command started it.
  const struct {
    std::u16string from, to;
  } copies[] = {
      {record, u"QnMgr.exe"},         {record, u"QnSvcMgr.exe"},
      {record, u"QnTray.exe"},        {record, u"unstall.exe"},
      {record, u"Pellinor\\PellinorSetup.exe"}, {fixtures + u"Tavicore.dll", u"Tavicore.dll"},
  };
  session.CreateLists();
  // The order of FileList, this header included, is the order the manifest is compared in at the
  // end.
  session.FileList->Add(u"[Files]");
  for (const auto& c : copies) {
    Check(::CopyFileW(W(c.from), W(InstallPath + c.to), FALSE) != 0, "copy " + ToUtf8(c.to));
    session.FileList->Add(InstallPath + c.to);
  }
  {
    // Written before the pass, because the registry checks expect these three values to have been
    // carried over from this file.
    TConfig config(SystemFileSystem());
    config.Open(InstallPath + u"Data\\User.dat");
    config.WriteString(u"BaseInfo", u"Channel", u"web");
    config.WriteString(u"BaseInfo", u"MainVersion", u"3.2.1.0");
    config.WriteString(u"BaseInfo", u"ProductID", u"P-1");
  }
  const std::u16string log = u"C:\\fixture.log";
  ::SetEnvironmentVariableW(L"SETUP_FIXTURE_LOG", W(log));

  // The lines cover the variants of each command: a lower-case type name, a hexadecimal number
  // ($10 is 16), a number that needs 64 bits, an invalid number, a key without a value, a link
  // with and without the optional fields, and an upper-case -WAIT.
  for (const char16_t* line : {
           u"WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir",
           u"WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick\\Example|Count|reg_dword|$10",
           u"WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick\\Example|Big|REG_QWORD|4294967296",
           u"WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick\\Example|Bad|REG_DWORD|12ab",
           u"WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick\\Example\\components",
           u"CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\Ostravin.lnk",
           u"CreateShortCut|$InstallDir\\QnMgr.exe|$Programs\\Ostravin\\Sub\\Ostravin.lnk|启动Ostravin|"
           u"$InstallDir\\unstall.exe|",
           u"WinExec|$InstallDir\\QnSvcMgr.exe|-hide -WAIT -sleep 1500",
           u"WinExec|$InstallDir\\QnMgr.exe",
           u"Uninstall|$InstallDir\\QnTray.exe|-quit",
       }) {
    session.CmdList->Add(line);
  }

  HeadlessView view;
  TStringList execList;
  ActionContext context{session, view, execList, SystemSeams()};
  // WinExec lines are only queued in execList here; the Uninstall line is kept for the manifest.
  // Starting the queued programs is left to the DoWinExec calls below.
  const auto result = InstallActions(context);
  Check(result.settingsWritten, "settings written");
  Check(result.hardwareId.status == HardwareIdStatus::Found, "hardware id found");
  Check(result.partnerOffered, "partner program offered");
  Check(!view.events.empty() && view.events.back() == u"finish-page", "finish page shown");
  // Comes after the pass because the manifest must also list the links and registry keys that the
  // commands created.
  Check(SaveUninstallData(session, SystemFileSystem()) == SaveManifestResult::Saved, "manifest saved");
  Check(WriteUninstallInfo(session, SystemFileSystem(), SystemRegistry()), "uninstall entry written");

  // The finish button: the queued programs, in order.
  Check(execList.Count() == 2, "two programs queued");
  const std::string logPath = "C:\\fixture.log";
  Check(LogLinesOf(ReadAll(log), "QnSvcMgr.exe").empty(), "nothing started during the pass");
  Check(DoWinExec(context, execList[0]).status == WinExecStatus::Started, "QnSvcMgr.exe started");
  // Read once without polling: with -wait the line has to be in the log as soon as the launch
  // returns. QnMgr.exe has no -wait, so its line is polled for.
  Check(LogLinesOf(ReadAll(log), "QnSvcMgr.exe").size() == 1, "-wait: the program has ended when the launch returns");
  Check(DoWinExec(context, execList[1]).status == WinExecStatus::Started, "QnMgr.exe started");
  // Waits at most 100 times 50 ms, about five seconds, and leaves as soon as the line appears. If
  // it never does, the count below reports it.
  for (int i = 0; i < 100 && LogLinesOf(ReadAll(log), "QnMgr.exe").empty(); ++i) ::Sleep(50);
  ::Sleep(300);
  // Read after a further pause, so that an unwanted second start has had time to log and shows up
  // in the counts.
  const std::string logText = ReadAll(log);
  const auto svc = LogLinesOf(logText, "QnSvcMgr.exe");
  const auto mgr = LogLinesOf(logText, "QnMgr.exe");
  Check(svc.size() == 1, "QnSvcMgr.exe started once", std::to_string(svc.size()), "1");
  Check(mgr.size() == 1, "QnMgr.exe started once", std::to_string(mgr.size()), "1");
  if (!svc.empty()) {
    // Two blanks stand between -hide and -sleep, because taking out -WAIT leaves the blanks on
    // both sides of it. The show=0 with flags=1 means a start with SW_HIDE.
    CheckEq(svc[0], "exe=QnSvcMgr.exe\tshow=0\tflags=1\tcmd=\"" + dir8 + "\\\\QnSvcMgr.exe\" -hide  -sleep 1500",
            "QnSvcMgr.exe: hidden, -WAIT removed");
  }
  if (!mgr.empty()) {
    // The show=0 is expected here too, although this command carries no -hide.
    CheckEq(mgr[0], "exe=QnMgr.exe\tshow=0\tflags=1\tcmd=\"" + dir8 + "\\\\QnMgr.exe\"",
            "QnMgr.exe alone: quoted because of the blank");
  }

  // A program that cannot start is tried three times and reported; the partner program's start
  // (the finish page's check box) goes through the same seam.
  const WinExecResult missing = DoWinExec(context, u"$InstallDir\\Missing.exe|-x");
  Check(missing.status == WinExecStatus::StartFailed, "missing program");
  Check(missing.error.code == ERROR_FILE_NOT_FOUND, "missing program: the reason comes back",
        std::to_string(missing.error.code), "2");
  Check(SystemProcesses().StartProgram(InstallPath + u"Pellinor\\PellinorSetup.exe").ok(), "partner program started");
  for (int i = 0; i < 100 && LogLinesOf(ReadAll(log), "PellinorSetup.exe").empty(); ++i) ::Sleep(50);
  const auto partner = LogLinesOf(ReadAll(log), "PellinorSetup.exe");
  // The flags=0 sets this start apart from those of DoWinExec: no show command is passed. The tabs
  // on both sides pin the whole field.
  Check(partner.size() == 1 && partner[0].find("\tflags=0\t") != std::string::npos, "partner program, default start",
        partner.empty() ? "" : partner[0]);

  // Registry, read back with its types.
  const char* setup = "SOFTWARE\\Corbelwick\\Setup";
  const RegRead installTime = Query(HKEY_LOCAL_MACHINE, setup, "InstallTime");
  // The 20 bytes are 19 characters and the terminating zero. The size is tested first, so the
  // positions 4, 10 and 13 exist when they are read.
  Check(installTime.found && installTime.type == REG_SZ && installTime.data.size() == 20 &&
            installTime.data[4] == '-' && installTime.data[10] == ' ' && installTime.data[13] == ':',
        "InstallTime yyyy-MM-dd hh:mm:ss", installTime.data);
  CheckSz(HKEY_LOCAL_MACHINE, setup, "Channel", "web");
  CheckSz(HKEY_LOCAL_MACHINE, setup, "MainVersion", "3.2.1.0");
  CheckSz(HKEY_LOCAL_MACHINE, setup, "ProductID", "P-1");
  CheckSz(HKEY_LOCAL_MACHINE, setup, "UUID", "5E0F3A2C-8B41-4D7E-9C12-6A3B0D4E7F81-HW3F7A19C2B804");
  CheckSz(HKEY_LOCAL_MACHINE, setup, "InstallPath", dir8 + "\\");
  const char* example = "Software\\Corbelwick\\Example";
  const RegRead count = Query(HKEY_CURRENT_USER, example, "Count");
  Check(count.found && count.type == REG_DWORD && count.data == std::string("\x10\0\0\0", 4), "Count REG_DWORD 16");
  const RegRead big = Query(HKEY_CURRENT_USER, example, "Big");
  // The low four bytes are zero and the fifth is 1, so a value cut to 32 bits would read as 0 and
  // fail. The length is given because the literal starts with a zero.
  Check(big.found && big.type == REG_QWORD && big.data == std::string("\0\0\0\0\x01\0\0\0", 8), "Big REG_QWORD 2^32");
  Check(!Query(HKEY_CURRENT_USER, example, "Bad").found, "an invalid REG_DWORD writes nothing");
  UniqueRegKey components;
  Check(::RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Corbelwick\\Example\\components", 0, KEY_READ,
                        components.Put()) == ERROR_SUCCESS,
        "key-only WRITEREG creates the key");

  const char* uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick";
  CheckSz(HKEY_LOCAL_MACHINE, uninstall, "DisplayIcon", "\"" + dir8 + "\\QnMgr.exe\"");
  CheckSz(HKEY_LOCAL_MACHINE, uninstall, "DisplayName", "Ostravin");
  CheckSz(HKEY_LOCAL_MACHINE, uninstall, "DisplayVersion", "3.2.1.0");
  CheckSz(HKEY_LOCAL_MACHINE, uninstall, "HelpLink", SETUP_HELP_LINK);
  CheckSz(HKEY_LOCAL_MACHINE, uninstall, "Publisher", "Halvoret");
  CheckSz(HKEY_LOCAL_MACHINE, uninstall, "UninstallString", "\"" + dir8 + "\\unstall.exe\"");
  for (const char* name : {"NoModify", "NoRepair"}) {
    const RegRead r = Query(HKEY_LOCAL_MACHINE, uninstall, name);
    Check(r.found && r.type == REG_DWORD && r.data == std::string("\x01\0\0\0", 4), std::string(name) + " REG_DWORD 1");
  }

  // Settings file: the same install time and hardware id as the registry.
  {
    TConfig config(SystemFileSystem());
    config.Open(InstallPath + u"Data\\User.dat");
    // The settings text has no terminator while the registry bytes do, so one is added before
    // comparing.
    CheckEq(ToAnsi(config.ReadString(u"BaseInfo", u"InstallDateTime", u"")) + std::string(1, '\0'), installTime.data,
            "InstallDateTime equals InstallTime");
    CheckEq(config.ReadString(u"BaseInfo", u"HardwareID", u""),
            u"5E0F3A2C-8B41-4D7E-9C12-6A3B0D4E7F81-HW3F7A19C2B804", "HardwareID equals UUID");
  }

  // Links, read back through the UTF-16 interface.
  const std::u16string desktopLink = ShellFolder(CSIDL_DESKTOPDIRECTORY) + u"\\Ostravin.lnk";
  // The two links go to different places: $Desktop is the user's own desktop, $Programs the Start
  // menu folder shared by all users.
  const std::u16string programsLink = ShellFolder(CSIDL_COMMON_PROGRAMS) + u"\\Ostravin\\Sub\\Ostravin.lnk";
  const LinkRead plain = ReadLink(desktopLink);
  Check(plain.loaded, "desktop link exists", ToUtf8(desktopLink));
  CheckEq(FoldSeparators(plain.path), InstallPath + u"QnMgr.exe", "desktop link target");
  CheckEq(plain.description, u"", "desktop link has no description");
  // SW_SHOW is 5, a value that link readers report as 1, so only the stored bytes can confirm it.
  Check(StoredShowCommand(ReadAll(desktopLink)) == SW_SHOW, "desktop link show command",
        std::to_string(StoredShowCommand(ReadAll(desktopLink))), "5");
  const LinkRead full = ReadLink(programsLink);
  Check(full.loaded, "link in a new Start menu subfolder exists", ToUtf8(programsLink));
  CheckEq(FoldSeparators(full.path), InstallPath + u"QnMgr.exe", "programs link target");
  CheckEq(full.description, u"启动Ostravin", "description through the ANSI code page");
  // Not folded, unlike the target: the icon path is expected back with its doubled separator.
  CheckEq(full.icon, InstallPath + u"\\unstall.exe", "icon file");
  Check(full.iconIndex == 0, "icon index 0", std::to_string(full.iconIndex), "0");
  Check(StoredShowCommand(ReadAll(programsLink)) == SW_SHOW, "programs link show command");

  // The manifest, byte for byte.
  std::string want = "[Files]\r\n";
  for (const char* f : {"QnMgr.exe", "QnSvcMgr.exe", "QnTray.exe", "unstall.exe", "Pellinor\\PellinorSetup.exe",
                        "Tavicore.dll"}) {
    want += dir8 + "\\" + f + "\r\n";
  }
  want += ToAnsi(desktopLink) + "\r\n" + ToAnsi(programsLink) + "\r\n";
  // Three WriteReg lines name the Example key, yet it is listed once; the key-only line adds its
  // own entry.
  want += "[RegPath]\r\nHKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup\r\nHKEY_CURRENT_USER\\Software\\Corbelwick\\Example\r\n"
          "HKEY_CURRENT_USER\\Software\\Corbelwick\\Example\\components\r\n";
  // The command is stored expanded and quoted, with the doubled separator kept and the arguments
  // outside the quotes.
  want += "[Uninstall]\r\n\"" + dir8 + "\\\\QnTray.exe\" -quit\r\n";
  CheckEq(ReadAll(InstallPath + u"Uninstall.dat"), want, "Uninstall.dat");

  // The real library, with one text withheld.
  ::SetEnvironmentVariableA("TAVICORE_EMPTY", "uuid");
  Check(ReadHardwareId(InstallPath + u"Tavicore.dll", SystemFileSystem(), SystemLibraries()).status ==
            HardwareIdStatus::Incomplete,
        "empty UUID: no hardware id");

  // Refusals of the file and library seams carry the codes that the host seams of the native
  // tests give in the same cases.
  IFileSystem& fs = SystemFileSystem();
  // SaveToFile reports by throwing while the other calls return their result, so its code is
  // caught beforehand. It stays 0 if nothing is thrown, which then fails in the table.
  uint32_t saveCode = 0;
  try {
    fs.SaveToFile(InstallPath + u"none\\new.txt", "x", 1, std::nullopt);
  } catch (const OsError& e) {
    saveCode = e.result().code;
  }
  // The calls run while the table is filled, from top to bottom. Each is expected to be refused,
  // so the files and folders stay in place for the entries after it.
  const struct {
    const char* what;
    uint32_t got;
    uint32_t want;
  } codes[] = {
      {"delete a missing file", fs.DeleteFile(InstallPath + u"none.txt").code, ERROR_FILE_NOT_FOUND},
      {"delete in a missing folder", fs.DeleteFile(InstallPath + u"none\\x.txt").code, ERROR_PATH_NOT_FOUND},
      {"delete a folder", fs.DeleteFile(InstallPath + u"Pellinor").code, ERROR_ACCESS_DENIED},
      {"create an existing folder", fs.CreateDir(InstallPath + u"Pellinor").code, ERROR_ALREADY_EXISTS},
      {"create below a missing folder", fs.CreateDir(InstallPath + u"none\\new").code, ERROR_PATH_NOT_FOUND},
      {"move a missing file", fs.MoveFile(InstallPath + u"none.txt", InstallPath + u"to.txt").code,
       ERROR_FILE_NOT_FOUND},
      {"move onto a file", fs.MoveFile(InstallPath + u"QnTray.exe", InstallPath + u"QnMgr.exe").code,
       ERROR_ALREADY_EXISTS},
      {"read a missing file", fs.ReadFile(InstallPath + u"none.txt").error().code, ERROR_FILE_NOT_FOUND},
      {"save in a missing folder", saveCode, ERROR_PATH_NOT_FOUND},
      {"create an existing folder protected", fs.CreateProtectedDir(InstallPath + u"Pellinor").code,
       ERROR_ALREADY_EXISTS},
      {"load a missing library", SystemLibraries().Load(u"C:\\none.dll").error().code, ERROR_MOD_NOT_FOUND},
      // Only a full path is loaded: a bare name would be searched for.
      {"load a library by a relative path", SystemLibraries().Load(u"kernel32.dll").error().code,
       ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : codes) Check(c.got == c.want, c.what, std::to_string(c.got), std::to_string(c.want));

  std::printf("%s (%d failures)\n", failures ? "FAILED" : "OK", failures);
  return failures ? 1 : 0;
}
