#include "cmdline/command_line.h"

namespace setup {

namespace {
bool IsBlank(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b != 0 && b <= 0x20;
}
}  // namespace

std::string_view ParameterPart(std::string_view commandLine) {
  size_t i = 0;
  bool quoted = false;
  while (i < commandLine.size() && commandLine[i] != '\0' && (quoted || !IsBlank(commandLine[i]))) {
    if (commandLine[i] == '"') quoted = !quoted;
    ++i;
  }
  while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
  std::string_view rest = commandLine.substr(i);
  // A C string's end: nothing after an embedded terminator belongs to the command line.
  const size_t nul = rest.find('\0');
  return nul == std::string_view::npos ? rest : rest.substr(0, nul);
}

}  // namespace setup
