// packtool settings: reads and writes the product's encoded settings file ("Data\\User.dat")
// through the setup's own TConfig, so vendors can ship the file already encoded.
//
//   packtool settings set <file> <section> <key> <value>   (creates the file and its folders)
//   packtool settings get <file> <section> <key>           (exit kExitSettingMissing when absent)
//   packtool settings dump <file> [<name>...]
//   option --codepage <n>: code page of the stored values, default 936 (host builds only; on
//   Windows the system code page is used, as by the setup)
//
// Names and values are UTF-8 on the command line and on output.
#pragma once

#include <cstdio>

#include "options.h"

namespace packtool {

extern const CommandTable kSettingsCommand;

// get: the section or key is not in the file (or the file does not exist).
constexpr int kExitSettingMissing = 12;

// argv[0] is "settings". Throws ToolError; returns the exit code otherwise.
int RunSettingsCommand(int argc, char** argv);
// The same, printing to `out`.
int RunSettingsCommand(int argc, char** argv, std::FILE* out);

}  // namespace packtool
