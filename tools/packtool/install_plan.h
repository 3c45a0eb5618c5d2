// A dry run of the setup on the build host: the setup's own install run (run/install_run.h:
// the environment check, the folder checks, the extraction worker, the registration with its
// command pass, the finish's program starts, the manifest and the uninstall entry) driven by the
// plan against host seams, recording every step it reports on a fresh machine.
//
// The run is the unattended one ("/s", with "/d=" for --install-dir): the environment check
// finds no earlier installation on a fresh machine, every drive has room, then everything the
// run does in its order.
//
// The seams:
// - Files: an in-memory file system (platform/memory_filesystem.h) in which every drive exists;
//   the settings file is read and written there through the same seam. Nothing is written to the
//   disk and no process-wide state (current folder) changes. Every write is recorded.
// - Registry: the in-memory HostRegistry, with every key and value write recorded in order.
// - Special folders: a map of the machine's folder layout (below), each overridable.
// - Links and program starts: recorded, nothing is started or saved as a .lnk.
// - Hardware-id library: the package's "Tavicore.dll" answers "{getVireoUUID}" and
//   "{gethardid}", so the values the setup derives from it show where machine texts go.
// - Clock: the current local time; pauses are skipped.
//
// Folder layout of a 64-bit Windows (user folders of the user "User"):
//                  32-bit setup (the release build)         64-bit setup
//   16 Desktop     C:\Users\User\Desktop                    same
//   20 Fonts       C:\Windows\Fonts                         same
//   23 Programs    C:\ProgramData\Microsoft\Windows\Start Menu\Programs
//   26 AppData     C:\Users\User\AppData\Roaming            same
//   36 Windows     C:\Windows                               same
//   37 System      C:\Windows\SysWOW64                      C:\Windows\System32
//   38 Program Files  C:\Program Files (x86)                C:\Program Files
//   43 Common Files   C:\Program Files (x86)\Common Files   C:\Program Files\Common Files
//
// Runs on the build host only (host seams). One plan at a time per process: the host code page is
// set for the run.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace packtool {

struct PlanOptions {
  bool x64 = false;                     // the 64-bit setup's folder layout
  std::string installDir;               // UTF-8; as "/d=": empty for the default folder
  std::map<int, std::string> folders;   // CSIDL -> UTF-8 Windows path, replacing the layout's
  unsigned codePage = 936;              // the machine's ANSI code page
};

// Texts are UTF-8 (converted from the ANSI code page where the setup hands ANSI to Windows).
struct PlannedFile {
  std::string path;
  uint64_t size = 0;
  uint64_t fileTime = 0;  // FILETIME of the last-write time set; 0 when none was set
  bool written = false;   // false: the setup skips it (no target path, or the write fails)
  bool settingsWritten = false;  // the settings entries are written into it afterwards (new size and time)
};

struct PlannedValue {
  std::string name;
  uint32_t type = 0;      // 1 REG_SZ, 4 REG_DWORD, 11 REG_QWORD
  std::string typeName;   // "REG_SZ", ...
  std::string text;       // REG_SZ: the text without its NUL; integers in decimal
  std::string bytes;      // the stored bytes
};

struct PlannedKey {
  std::string root;  // "HKEY_LOCAL_MACHINE", ...
  std::string path;  // sub-key, as first written
  std::vector<PlannedValue> values;  // in the order first written, with the last data written
};

struct PlannedLink {
  std::string file;
  std::string target;
  std::string arguments;  // the setup sets none
  std::string description;
  std::string icon;       // icon file, index 0; empty: the target's own icon
  int showCommand = 5;    // SW_SHOW
  bool created = true;
};

struct PlannedStart {
  std::string commandLine;  // CreateProcessA's command line, or the program path (partner)
  bool hidden = true;       // SW_HIDE; the partner program starts with the default show state
  bool wait = false;
  bool applicationName = false;  // started by path alone (CreateProcessW, no arguments)
};

struct PlannedSetting {
  std::string file;
  std::string section;
  std::string key;
  std::string value;
};

struct InstallPlan {
  bool x64 = false;
  std::string installPath;
  std::map<int, std::string> folders;  // the layout used
  std::vector<PlannedFile> files;      // in archive order
  std::vector<PlannedKey> registry;    // every key written, in the order first written
  std::vector<PlannedLink> links;
  std::vector<PlannedStart> starts;    // in start order
  std::vector<PlannedSetting> settings;  // entries the setup writes into the settings file
  std::string manifestPath;
  std::string manifestBytes;             // Uninstall.dat as written (ANSI)
  std::vector<std::string> manifestLines;
  std::string uninstallKey;              // the uninstall entry's key under HKEY_LOCAL_MACHINE
  bool restartNeeded = false;
  // The pause after each file written. Planned from a made setup: the pause it stores (make-setup
  // --pause-ms), or none when its stub's build setting applies. Planned from a package: none.
  bool fromSetup = false;
  std::optional<uint32_t> pauseMs;
};

// The standard layout of PlanOptions' kind, with its overrides.
std::map<int, std::string> PlanFolders(const PlanOptions& options);

// Runs the setup's install run on the package bytes. Throws ToolError(kExitBadPackage) when the
// setup would refuse the package (the worker's result code named), ToolError(kExitUsage) when it
// would end before installing (an install folder it refuses).
InstallPlan PlanInstall(const std::vector<uint8_t>& package, const PlanOptions& options);

}  // namespace packtool
