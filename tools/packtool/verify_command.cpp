#include "verify_command.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "archive_reader.h"
#include "cli.h"
#include "package_reader.h"
#include "tool_error.h"

namespace packtool {

int RunVerifyCommand(int argc, char** argv) {
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (!arg.empty() && arg[0] == '-') throw ToolError(kExitUsage, "verify: unknown option " + arg);
    if (!file.empty()) throw ToolError(kExitUsage, "verify: unexpected argument " + arg);
    file = arg;
  }
  if (file.empty()) throw ToolError(kExitUsage, "verify: the package is missing");

  UnpackedPackage package;
  ReadAndUnpack(ArgPath(file), package);
  const ArchiveView view = ReadArchive(package.archive.Memory(), package.archive.Size(), package.header.FileCount);
  std::printf("OK: %zu files, %" PRIu32 " bytes unpacked, %zu bytes of commands\n", view.entries.size(),
              package.header.UnpackedSize, view.commandsSize);
  return kExitOk;
}

}  // namespace packtool
