/*
 * One constant table pairs each subcommand's option table with its entry function. Lookup by name,
 * the command list and the help text all walk it, so an entry added there can at once be found and
 * shows up in the usage. What callers receive points into this static table and is never theirs to
 * free.
 */
#include "commands.h"

#include "build_command.h"
#include "check_command.h"
#include "extract_command.h"
#include "list_command.h"
#include "make_setup_command.h"
#include "plan_command.h"
#include "settings_command.h"
#include "verify_command.h"

namespace packtool {
namespace {

int RunSettings(int argc, char** argv) { return RunSettingsCommand(argc, argv); }

// Names must differ: FindCommand stops at the first match, so a second entry of the same name
// would appear in the help but never be found.
const Command kCommands[] = {
    {&kBuildCommand, RunBuildCommand},       {&kListCommand, RunListCommand},
    {&kVerifyCommand, RunVerifyCommand},     {&kExtractCommand, RunExtractCommand},
    {&kSettingsCommand, RunSettings},        {&kCheckCommand, RunCheckCommand},
    {&kPlanCommand, RunPlanCommand},         {&kMakeSetupCommand, RunMakeSetupCommand},
};

// tool_error.h's numbers.
const char kExitCodes[] =
    "exit codes:\n"
    "  0 success            1 internal error         2 bad command line\n"
    "  3 unreadable input   4 output not writable    5 name over 259 bytes\n"
    "  6 over 4 GiB         7 bad product content    8 package fails verification\n"
    "  9 bad archive layout 10 unsafe name (extract) 11 out of memory\n"
    "  12 check found an error (check; make-setup without --force); settings get: no such key\n"
    "  13 plan on a host without it (plan runs on the build host only)\n"
    "  make-setup: 20 stub not a PE image it can rewrite  21 stub without resources\n"
    "  22 stub already signed (sign the setup instead)  23 bad icon file  24 signing failed\n";

}  // namespace

std::span<const Command> Commands() { return kCommands; }

// The comparison is exact, letter case included: "extract" is found, "Extract" gives null.
const Command* FindCommand(const std::string& name) {
  for (const Command& command : kCommands)
    if (name == command.table->name) return &command;
  return nullptr;
}

// Commands describe themselves through their tables, but the exit codes are fixed text that must
// be kept in step by hand.
std::string FormatUsage() {
  std::string text = "usage:\n  packtool --help | --version\n";
  for (const Command& command : kCommands) text += FormatCommandUsage(*command.table);
  return text + "\n" + kExitCodes;
}

}  // namespace packtool
