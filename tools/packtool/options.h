// packtool's command lines. Each command declares its arguments and options in one table (a
// CommandTable); ParseCommandLine reads argv against that table, and the usage text is printed
// from the same table, so what --help shows and what the command accepts cannot drift apart.
//
// The grammar, the same for every command:
//   - an option is a word that begins with '-' and is named in the table exactly; any other such
//     word is "<command>: unknown option <word>";
//   - an option with a value takes the next word as it is, even one that begins with '-'
//     ("<option> needs a value" at the end of the line); options and arguments may come in any
//     order;
//   - an option given twice: a repeatable one keeps every value in order, any other the last one;
//   - words that are no option fill the argument places in order, an empty word too; a word
//     beyond the last place is "<command>: unexpected argument <word>", unless the last place is
//     repeatable;
//   - "--help" or "-h" anywhere, even where a value is due, asks for the command's usage;
//   - a required argument or option that is not given, or given as an empty word (no file has an
//     empty name), is "<command>: <what> is missing", checked after the whole line is read,
//     arguments first, then options in the table's order. A long option names itself
//     ("--version is missing"), a short one is shown with its value ("-o <package> is missing").
// A command with `endOfOptions` (settings) also reads "--" as the end of the options, "-" alone
// as an argument and "--name=value" as an option with its value; "--help" then counts only where
// an option may stand. Every complaint is a ToolError(kExitUsage). Unknown options, missing
// values and a value's check are found as the line is read (a value is checked when it is read),
// so of several such mistakes the first on the line is reported.
//
// Requirements that depend on one another (make-setup's --package or a product folder, check's
// --commands with a folder) stay with their command, which reads them from the result.
#pragma once

#include <cstddef>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace packtool {

struct ArgumentEntry {
  const char* name;          // as the usage shows it: "<package>"
  const char* what;          // as the missing-message names it: "the package"
  bool required = true;
  bool repeatable = false;   // only the last place: it takes every remaining word
};

struct OptionEntry {
  const char* name;            // "--version", "-o"
  const char* value;           // "<text>" for an option with a value; nullptr for a flag
  const char* help;            // one line of the usage text, without the name
  bool required = false;
  bool repeatable = false;
  // Checks a value as it is read; throws ToolError(kExitUsage) naming the option. May be null.
  void (*check)(const std::string& option, const std::string& value) = nullptr;
};

struct CommandTable {
  const char* name;                     // "build"
  std::span<const ArgumentEntry> arguments;
  std::span<const OptionEntry> options;
  const char* description;              // the usage's paragraph; lines end with '\n'
  bool endOfOptions = false;            // "--", "-" and "--name=value" as described above
};

// What a command line gave, by the names of its table.
class ParsedCommandLine {
 public:
  bool help = false;                    // --help or -h: nothing else is read or checked
  std::vector<std::string> arguments;   // in order, UTF-8 as given

  // Every name asked for must be in the command's table (a typo is a std::logic_error).
  bool Has(const std::string& option) const;
  // The last value given; `fallback` when the option is absent.
  std::string Value(const std::string& option, const std::string& fallback = std::string()) const;
  // Every value, in the order given.
  const std::vector<std::string>& Values(const std::string& option) const;

 private:
  friend ParsedCommandLine ParseCommandLine(const CommandTable&, int, char**);
  const std::vector<std::string>& Slot(const std::string& option) const;
  std::map<std::string, std::vector<std::string>> values_;  // a flag holds one "" per time given
};

// argv[0] is the command's name; the rest is read by the grammar above.
ParsedCommandLine ParseCommandLine(const CommandTable& table, int argc, char** argv);

// "packtool build <product-dir> --version <text> -o <package> [--commands <file>] ...": the
// arguments, the required options, then the others in brackets. The usage is wrapped to 100
// columns.
std::string FormatSynopsis(const CommandTable& table);
// The command's part of the usage: the synopsis, the description and one line per option.
std::string FormatCommandUsage(const CommandTable& table);
// `packtool <command> --help`: "usage:" and the command's part, to `out`. Returns kExitOk.
int PrintUsage(const CommandTable& table, std::FILE* out);

}  // namespace packtool
