#include "extract_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "cli.h"
#include "extract_paths.h"
#include "file_io.h"
#include "output_folder.h"
#include "package_reader.h"
#include "platform/codepage.h"
#include "printable.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {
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

  OutputFolder out(ArgPath(dir));
  for (size_t i = 0; i < targets.size(); ++i) {
    const ArchiveEntry& e = view.entries[i];
    out.WriteFile(targets[i], e.data, e.dataSize, e.lastWriteTime);
  }
  out.WriteFile("commands.txt", view.commands, view.commandsSize, std::nullopt);
  std::printf("extracted %zu files to %s\n", targets.size(), Printable(PathText(out.Root())).c_str());
  return kExitOk;
}

}  // namespace packtool
