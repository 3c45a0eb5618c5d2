// packtool: builds, lists, verifies and extracts the setup's packages, and makes setups of them.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "commands.h"
#include "printable.h"
#include "tool_error.h"

#include "tool_platform.h"

namespace {

int Dispatch(int argc, char** argv) {
  using namespace packtool;
  if (argc < 2) {
    std::fputs(FormatUsage().c_str(), stderr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    std::fputs(FormatUsage().c_str(), stdout);
    return kExitOk;
  }
  if (name == "--version") {
    std::fputs("packtool " PACKTOOL_VERSION "\n", stdout);
    return kExitOk;
  }
  const Command* command = FindCommand(name);
  if (command == nullptr) {
    // "--help" after an unknown name still gets the whole usage.
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--help" || arg == "-h") {
        std::fputs(FormatUsage().c_str(), stdout);
        return kExitOk;
      }
    }
    throw ToolError(kExitUsage, "unknown command " + name + " (packtool --help)");
  }
  return command->run(argc - 1, argv + 1);
}

int Run(int argc, char** argv) {
  try {
    return Dispatch(argc, argv);
  } catch (const packtool::ToolError& e) {
    // Messages quote names from packages and folders: escaped, they stay one line of text.
    std::fprintf(stderr, "packtool: %s\n", packtool::Printable(e.what()).c_str());
    return e.code();
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "packtool: out of memory\n");
    return packtool::kExitNoMemory;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "packtool: %s\n", packtool::Printable(e.what()).c_str());
    return packtool::kExitInternal;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments reach the commands as UTF-8 on every host.
  std::vector<std::string> utf8 = packtool::Utf8Arguments(argc, argv);
  std::vector<char*> args;
  for (std::string& s : utf8) args.push_back(s.data());
  args.push_back(nullptr);
  return Run(static_cast<int>(utf8.size()), args.data());
}
