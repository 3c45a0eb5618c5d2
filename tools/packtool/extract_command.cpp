#include "extract_command.h"

#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "archive_reader.h"
#include "cli.h"
#include "extract_paths.h"
#include "file_io.h"
#include "package_reader.h"
#include "platform/codepage.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {
namespace {

// Creates the folders of `relative` under `root` one by one. An existing component that is a
// symbolic link (or not a folder) stops the walk: a link planted in the output folder must not
// carry a write elsewhere. False when a folder cannot be had that way.
bool MakeFoldersInside(const fs::path& root, const fs::path& relative) {
  fs::path current = root;
  for (const fs::path& part : relative) {
    current /= part;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(current, ec);
    if (fs::exists(status)) {
      if (fs::is_symlink(status) || !fs::is_directory(status)) return false;
      continue;
    }
    if (!fs::create_directory(current, ec) || ec) return false;
  }
  return true;
}

}  // namespace

int RunExtractCommand(int argc, char** argv) {
  std::string file, dir;
  unsigned codePage = 936;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o") {
      dir = OptionValue(argc, argv, i);
    } else if (arg == "--codepage") {
      codePage = static_cast<unsigned>(ParseNumber(OptionValue(argc, argv, i), "--codepage", 1, 65535));
    } else if (!arg.empty() && arg[0] == '-') {
      throw ToolError(kExitUsage, "extract: unknown option " + arg);
    } else if (file.empty()) {
      file = arg;
    } else {
      throw ToolError(kExitUsage, "extract: unexpected argument " + arg);
    }
  }
  if (file.empty()) throw ToolError(kExitUsage, "extract: the package is missing");
  if (dir.empty()) throw ToolError(kExitUsage, "extract: -o <dir> is missing");

  UnpackedPackage package;
  ReadAndUnpack(ArgPath(file), package);
  const ArchiveView view = ReadArchive(package.archive.Memory(), package.archive.Size(), package.header.FileCount);

  // Every name is checked before anything is written.
  std::vector<fs::path> targets;
  targets.reserve(view.entries.size());
  for (size_t i = 0; i < view.entries.size(); ++i) {
    const std::string& name = view.entries[i].name;
    std::string why;
    auto relative = RelativeExtractPath(setup::FromCodePage(codePage, name), why);
    if (!relative)
      throw ToolError(kExitUnsafeName, "refusing record " + std::to_string(i + 1) + " (" +
                                           setup::ToUtf8(setup::FromCodePage(codePage, name)) + "): " + why);
    targets.push_back(std::move(*relative));
  }

  const fs::path outDir = ArgPath(dir);
  std::error_code ec;
  fs::create_directories(outDir, ec);
  const fs::path root = fs::canonical(outDir, ec);
  if (ec) throw ToolError(kExitUnwritable, "cannot create " + PathText(outDir));

  for (size_t i = 0; i < targets.size(); ++i) {
    const ArchiveEntry& e = view.entries[i];
    const fs::path target = root / targets[i];
    if (!MakeFoldersInside(root, targets[i].parent_path()))
      throw ToolError(kExitUnwritable, "cannot create the folder of " + PathText(target) +
                                           " (or a symbolic link is in the way)");
    // An existing link is replaced, never followed.
    if (fs::is_symlink(fs::symlink_status(target, ec))) fs::remove(target, ec);
    WriteWholeFile(target, e.data, e.dataSize);
    if (!SetLastWriteFileTime(target, e.lastWriteTime))
      throw ToolError(kExitUnwritable, "cannot set the time of " + PathText(target));
  }
  const fs::path commands = root / "commands.txt";
  if (fs::is_symlink(fs::symlink_status(commands, ec))) fs::remove(commands, ec);
  WriteWholeFile(commands, view.commands, view.commandsSize);
  std::printf("extracted %zu files to %s\n", targets.size(), PathText(root).c_str());
  return kExitOk;
}

}  // namespace packtool
