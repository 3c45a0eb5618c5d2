// The observable steps of an install run: every side effect on the machine and every message,
// in the order they happened, each with its outcome. The run hands each one to its driver
// (IRunDriver::Step), whose listeners show, record or log them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "package/package.h"
#include "platform/os_result.h"
#include "platform/registry.h"
#include "platform/shell_links.h"
#include "session/exit_code.h"
#include "session/install_state.h"

namespace setup {

// The run's start: the parameter part of the command line as given, and what was read from it.
struct RunStarted {
  std::u16string parameters;
  bool silent = false;
  std::u16string cmdFolder;  // "/d=", empty when none
};
// The environment check's findings about an earlier installation (`state` INSTALL_NONE: none).
struct EarlierInstallFound {
  InstallState state = INSTALL_NONE;
  std::u16string folder;            // as recorded in the registry
  std::u16string installedVersion;  // MainVersion of its settings file
  std::u16string packageVersion;    // the package's
};
// Where the run installs, and why there.
enum class FolderSource {
  Default,          // no "/d=": under Program Files
  CommandLine,      // "/d="
  OptionsPage,      // typed or chosen on the options page
  EarlierInstall,   // an upgrade goes into the earlier folder; "/d=" (`ignored`) is not used
};
struct InstallFolderChosen {
  std::u16string folder;
  FolderSource source = FolderSource::Default;
  std::u16string ignored;  // a "/d=" folder an upgrade did not use
};
// The space check: the disk's free bytes (none when unknown) against what the run needs there (the
// files in whole clusters and the spare bytes).
struct SpaceChecked {
  std::u16string folder;
  std::optional<uint64_t> freeBytes;
  uint64_t needBytes = 0;
};
// The package's verdict: the environment check's (a package without its mark) or the worker's.
struct PackageVerdict {
  PackageResult code = PKG_OK;
};
// A file created or replaced with these bytes (and its time, when set); `result` is the write's.
struct FileWritten {
  std::u16string path;
  uint64_t size = 0;
  std::optional<uint64_t> lastWriteTime;  // FILETIME units
  OsResult result;
};
// A file moved (an installed file in use moved aside).
struct FileMoved {
  std::u16string from;
  std::u16string to;
  OsResult result;
};
// A file deleted now, or scheduled to be deleted at the next start of Windows.
struct FileDeleted {
  std::u16string path;
  bool atRestart = false;
  OsResult result;
};
// A folder created (one level).
struct FolderCreated {
  std::u16string path;
  OsResult result;
};
// A folder removed now (one level, only when empty), or scheduled to be removed at the next start
// of Windows.
struct FolderRemoved {
  std::u16string path;
  bool atRestart = false;
  OsResult result;
};
// A registry key created or opened for writing.
struct RegistryKeyCreated {
  RegRoot root = RegRoot::LocalMachine;
  std::string subKey;  // ANSI, as written
  OsResult result;
};
// A registry value written.
struct RegistryValueWritten {
  RegRoot root = RegRoot::LocalMachine;
  std::string subKey;  // ANSI, as written
  std::string name;
  uint32_t type = 0;
  std::string data;    // the stored bytes
  OsResult result;
};
// A registry value deleted (`name` set) or a key deleted (`name` empty).
struct RegistryDeleted {
  RegRoot root = RegRoot::LocalMachine;
  std::string subKey;  // ANSI
  std::string name;
  OsResult result;
};
// A shell link saved.
struct LinkCreated {
  ShellLinkRequest request;
  LinkResult result;
};
// A program started: hidden with a command line (`commandLineAnsi`), or shown by its path
// (`program`, no arguments).
struct ProgramStarted {
  std::string commandLineAnsi;
  std::u16string program;
  bool wait = false;
  OsResult result;
};
// One line of the package's command list carried out; `ok` false when it failed inside.
struct CommandCarriedOut {
  std::u16string line;
  bool ok = true;
};
// A message the run showed (or, unattended, would have asked and answered itself).
struct MessageShown {
  std::u16string text;
};
// The question about an earlier installation, and its answer (unattended: answered Yes, unseen).
struct QuestionAnswered {
  std::u16string text;
  bool yes = false;
};
// The last step of every run.
struct RunEnded {
  SetupExitCode code = SetupExitCode::Installed;
};

using RunStep = std::variant<RunStarted, EarlierInstallFound, InstallFolderChosen, SpaceChecked, PackageVerdict, FileWritten, FileMoved, FileDeleted, FolderCreated, FolderRemoved, RegistryKeyCreated,
                             RegistryValueWritten, RegistryDeleted, LinkCreated, ProgramStarted, CommandCarriedOut, MessageShown,
                             QuestionAnswered, RunEnded>;

}  // namespace setup
