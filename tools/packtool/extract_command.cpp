#include "extract_command.h"

#include <cstdio>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "cli.h"
#include "extract_paths.h"
#include "file_io.h"
#include "output_folder.h"
#include "package_stream.h"
#include "platform/codepage.h"
#include "printable.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace packtool {
namespace {

const ArgumentEntry kArguments[] = {{"<package>", "the package"}};
const OptionEntry kOptions[] = {
    {"-o", "<dir>", "the folder to write into (made when missing)", true},
    {"--codepage", "<n>", "code page of the record names, default 936", false, false, CheckCodePage},
};

}  // namespace

const CommandTable kExtractCommand = {
    "extract", kArguments, kOptions,
    "Writes each file to <dir>/<macro without $>/... with its time, and the command list\n"
    "to <dir>/commands.txt. Refuses names that would leave <dir>.\n"};

int RunExtractCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kExtractCommand, argc, argv);
  if (line.help) return PrintUsage(kExtractCommand, stdout);
  const std::string& file = line.arguments[0];
  const std::string dir = line.Value("-o");
  const unsigned codePage = CodePageOption(line, 936);

  // Decoded as the setup decodes it, each file written as its bytes come: the digest and the
  // table are checked first; a stream that fails later (only a faulty builder makes one, as the
  // digest covers it) stops the extraction with the files before the fault written.
  StreamedPackage package;
  OpenStreamed(ArgPath(file), package);
  const std::string what = PathText(ArgPath(file));
  const ArchiveView& view = package.view;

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
  setup::ArchiveStream& stream = package.stream;
  const OutputFolder::ByteSource fromStream = [&stream, &what](const uint8_t*& bytes, uint64_t left) {
    size_t count = 0;
    ThrowUnlessOk(stream.Next(left, bytes, count), what);
    return count;
  };
  for (size_t i = 0; i < targets.size(); ++i) {
    const ArchiveEntry& e = view.entries[i];
    out.WriteFile(targets[i], e.dataSize, fromStream, e.lastWriteTime);
  }
  out.WriteFile("commands.txt", view.commandsSize, fromStream, std::nullopt);
  std::printf("extracted %zu files to %s\n", targets.size(), Printable(PathText(out.Root())).c_str());
  return kExitOk;
}

}  // namespace packtool
