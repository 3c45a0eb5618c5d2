/*
 * Checks a package by reading it through to the end without installing it, then prints its file
 * count and sizes. A failure leaves as an exception, so the OK line and exit code 0 are reached
 * only after the whole package has been read.
 */
#include "verify_command.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "archive_reader.h"
#include "cli.h"
#include "file_io.h"
#include "package_stream.h"
#include "tool_error.h"

namespace packtool {

namespace {

const ArgumentEntry kArguments[] = {{"<package>", "the package"}};

}  // namespace

const CommandTable kVerifyCommand = {
    "verify", kArguments, {},
    "Runs the setup's verification, decompression and archive check: succeeds exactly\n"
    "when the setup would install the package.\n"};

int RunVerifyCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kVerifyCommand, argc, argv);
  if (line.help) return PrintUsage(kVerifyCommand, stdout);
  const std::string& file = line.arguments[0];

  // As the setup reads it: in pieces, the table checked, then the whole archive decoded.
  StreamedPackage package;
  OpenStreamed(ArgPath(file), package);
  // Finish comes before any use of the view or header below, so the printed figures describe a
  // package that has been decoded completely.
  ThrowUnlessOk(package.stream.Finish(), PathText(ArgPath(file)));
  const ArchiveView& view = package.view;
  std::printf("OK: %zu files, %" PRIu32 " bytes unpacked, %zu bytes of commands\n", view.entries.size(),
              package.header.UnpackedSize, view.commandsSize);
  return kExitOk;
}

}  // namespace packtool
