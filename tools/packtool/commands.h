// packtool's commands: each one's option table and entry, in the order the usage lists them.
#pragma once

#include <span>
#include <string>

#include "options.h"

namespace packtool {

struct Command {
  const CommandTable* table;
  int (*run)(int argc, char** argv);  // argv[0] is the command's name; throws ToolError
};

std::span<const Command> Commands();
// Null for a name that is no command.
const Command* FindCommand(const std::string& name);

// `packtool --help`: every command's part of the usage (FormatCommandUsage), then the exit codes.
std::string FormatUsage();

}  // namespace packtool
