/*
 * Checks that one command table drives the parsing of a command line, its complaints and its usage
 * text. Two small tables stand for the two styles of command: kTool takes a fixed argument and
 * refuses "--", kWords takes a list of words and accepts "--" as the end of options. Parse turns a
 * line of words into argv, runs the parser and returns either the parsed line or the text of the
 * error. The later tests turn to Commands(), the tool's real list, and the last one runs the
 * executable at PACKTOOL_PATH, which has to be built first.
 */
#include "options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "commands.h"
#include "tool_error.h"

namespace packtool {
namespace {

// A check the parser calls with the option and its value while it reads the line. It throws its
// own text, which is why its complaints lack the command name in front. The test for an empty
// value is needed because find_first_not_of finds nothing in an empty string: "--num=" would pass
// otherwise.
void CheckDigits(const std::string& option, const std::string& value) {
  if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos)
    throw ToolError(kExitUsage, option + ": not a number: " + value);
}

const ArgumentEntry kArguments[] = {{"<input>", "the input"}};
// By position: name, value word, description, required, repeatable, check. A null value word makes
// the option a flag, which takes no value.
const OptionEntry kOptions[] = {
    {"--name", "<text>", "a name", true},
    {"-o", "<file>", "the output", true},
    {"--num", "<n>", "a number", false, false, CheckDigits},
    {"--flag", nullptr, "a flag"},
    {"--many", "<x>", "one of several", false, true},
};
const CommandTable kTool = {"tool", kArguments, kOptions, "Does things.\nTwo lines.\n"};

// Not required but repeatable, so a line without a single word is accepted too.
const ArgumentEntry kListArguments[] = {{"<word>", "a word", false, true}};
const OptionEntry kListOptions[] = {{"--num", "<n>", "a number", false, false, CheckDigits}, {"--flag", nullptr, "a flag"}};
// The last field turns on the end-of-options style: "--" ends the options, "--num=5" is allowed,
// and complaints about unknown options carry a hint.
const CommandTable kWords = {"words", kListArguments, kListOptions, "", true};

struct Result {
  std::string error;  // the ToolError's text; empty when the line was read
  ParsedCommandLine line;
};

// Splits the line at blanks, so no value in these tests can contain one; '' stands for an empty
// argument. The table's name goes in front, since the parser expects the command at argv[0].
Result Parse(const CommandTable& table, const std::string& words) {
  std::vector<std::string> args{table.name};
  std::istringstream in(words);
  for (std::string w; in >> w;) args.push_back(w == "''" ? std::string() : w);
  // The pointers are taken in a second loop, once args is complete. A push_back after that could
  // move the strings and leave the pointers dangling.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  Result result;
  try {
    result.line = ParseCommandLine(table, static_cast<int>(argv.size()), argv.data());
  } catch (const ToolError& e) {
    // Each complaint has to carry the usage exit code. It is checked here once, so the case tables
    // below list texts alone.
    EXPECT_EQ(e.code(), kExitUsage) << words;
    result.error = e.what();
  }
  return result;
}

// Mistakes met while reading come first, in the order of the line; what is missing is looked for
// afterwards. So "--num x --bogus" complains about x and says nothing of the missing input. An
// empty argument or an empty value for a required option counts as missing.
TEST(ParseCommandLine, ComplaintsInOneWording) {
  const struct {
    const char* words;
    const char* error;
  } cases[] = {
      {"in --name a -o f", ""},
      {"--name a -o f in", ""},
      {"--name a -o f", "tool: the input is missing"},
      {"'' --name a -o f", "tool: the input is missing"},
      {"in -o f", "tool: --name is missing"},
      {"in --name '' -o f", "tool: --name is missing"},
      {"in --name a", "tool: -o <file> is missing"},
      {"-o f", "tool: the input is missing"},  // arguments first, then options in the table's order
      {"in --name a -o f --bogus", "tool: unknown option --bogus"},
      {"in --name a -o f -", "tool: unknown option -"},
      {"in --name a -o f --", "tool: unknown option --"},
      {"in --name a -o f --flag=1", "tool: unknown option --flag=1"},
      {"in --name a -o f --num=1", "tool: unknown option --num=1"},
      {"in --name a -o f extra", "tool: unexpected argument extra"},
      {"in --name a -o", "-o needs a value"},
      {"--num x --bogus", "--num: not a number: x"},  // the first mistake on the line
      {"--bogus --num x", "tool: unknown option --bogus"},
      {"--num 1 --bogus", "tool: unknown option --bogus"},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(kTool, c.words).error, c.error) << c.words;
}

TEST(ParseCommandLine, ValuesFlagsAndRepeats) {
  const Result r = Parse(kTool, "--many 1 in --name -x --flag -o f --name b --many 2 --num 7 --many 1");
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.line.arguments, std::vector<std::string>{"in"});
  EXPECT_EQ(r.line.Value("--name"), "b") << "the last of a single option counts";
  EXPECT_EQ(r.line.Values("--name"), (std::vector<std::string>{"-x", "b"})) << "a value may begin with '-'";
  EXPECT_EQ(r.line.Values("--many"), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_TRUE(r.line.Has("--flag"));
  EXPECT_EQ(r.line.Value("--num"), "7");

  const Result bare = Parse(kTool, "in --name a -o f");
  EXPECT_FALSE(bare.line.Has("--flag"));
  EXPECT_FALSE(bare.line.Has("--num"));
  // The second argument is returned because the option is absent; the line above with --num 7
  // shows a given value.
  EXPECT_EQ(bare.line.Value("--num", "936"), "936");
  EXPECT_TRUE(bare.line.Values("--many").empty());
  EXPECT_THROW(bare.line.Has("--nmu"), std::logic_error) << "a name outside the table is a mistake of the command";
}

TEST(ParseCommandLine, HelpAnywhereBeforeAnyCheck) {
  // Help wins over mistakes on either side of it, and even where a value is due, as in "--name
  // --help". The kWords table differs in that last point.
  for (const char* words : {"--help", "-h", "--bogus --help", "--name --help", "in extra more -h --num x"}) {
    const Result r = Parse(kTool, words);
    EXPECT_EQ(r.error, "") << words;
    EXPECT_TRUE(r.line.help) << words;
  }
}

TEST(ParseCommandLine, EndOfOptions) {
  // In this style the position decides: "--help" after "--" is a plain word, and after "--num" it
  // is the value, which CheckDigits then refuses. A lone "-" is a word as well.
  const struct {
    const char* words;
    std::vector<std::string> arguments;
    const char* num;
    bool help;
    const char* error;
  } cases[] = {
      {"a -- -b --flag", {"a", "-b", "--flag"}, "", false, ""},
      {"a - b", {"a", "-", "b"}, "", false, ""},
      {"--num=5 a", {"a"}, "5", false, ""},
      {"a --num 5 --num=6", {"a"}, "6", false, ""},
      {"a --help", {}, "", true, ""},
      {"-- --help", {"--help"}, "", false, ""},
      {"--num --help", {}, "", false, "--num: not a number: --help"},  // where a value is due it is the value
      {"--num= a", {}, "", false, "--num: not a number: "},
      {"--flag=1", {}, "", false, "words: unknown option --flag=1 (use -- before a value that begins with '-')"},
      {"-1", {}, "", false, "words: unknown option -1 (use -- before a value that begins with '-')"},
      {"", {}, "", false, ""},
  };
  for (const auto& c : cases) {
    const Result r = Parse(kWords, c.words);
    EXPECT_EQ(r.error, c.error) << c.words;
    // A refused line leaves nothing parsed to compare. A help line stops the comparison two lines
    // further down, because its words need not have been read.
    if (!r.error.empty()) continue;
    EXPECT_EQ(r.line.help, c.help) << c.words;
    if (c.help) continue;
    EXPECT_EQ(r.line.arguments, c.arguments) << c.words;
    EXPECT_EQ(r.line.Value("--num"), c.num) << c.words;
  }
}

TEST(FormatCommandUsage, FromTheTable) {
  // Brackets mark what may be left out and dots what may be repeated. The descriptions line up
  // behind the longest entry, "--name <text>".
  EXPECT_EQ(FormatCommandUsage(kTool),
            "  packtool tool <input> --name <text> -o <file> [--num <n>] [--flag] [--many <x>]...\n"
            "      Does things.\n"
            "      Two lines.\n"
            "      --name <text>  a name\n"
            "      -o <file>      the output\n"
            "      --num <n>      a number\n"
            "      --flag         a flag\n"
            "      --many <x>     one of several (may be repeated)\n");
  EXPECT_EQ(FormatSynopsis(kWords), "packtool words [<word>...] [--num <n>] [--flag] [--]");
}

TEST(FormatUsage, EveryCommandWithinOneHundredColumns) {
  const std::string usage = FormatUsage();
  for (const Command& command : Commands()) {
    EXPECT_NE(usage.find(FormatCommandUsage(*command.table)), std::string::npos) << command.table->name;
    // Compares addresses, so FindCommand has to return the element of the list itself. The loop
    // variable must stay a reference for the same reason.
    EXPECT_EQ(FindCommand(command.table->name), &command);
  }
  EXPECT_EQ(FindCommand("frobnicate"), nullptr);
  std::istringstream lines(usage);
  // The size counts bytes, which equals columns as long as the usage is plain ASCII.
  for (std::string l; std::getline(lines, l);) EXPECT_LE(l.size(), 100u) << l;
}

// `packtool <command> --help`, through the executable: the command's part of the usage, from its
// table, even where the line holds another mistake.
TEST(PacktoolHelp, EachCommandPrintsItsTable) {
  for (const Command& command : Commands()) {
    // Where --help counts only as an option (settings), the mistake comes after it.
    const char* words = command.table->endOfOptions ? " --help --bogus" : " --bogus --help";
    // PACKTOOL_PATH must be a string literal, as it is joined to its neighbours by the compiler.
    // The quotes keep a path with blanks whole, and stderr is dropped so that out holds standard
    // output alone.
    const std::string line = std::string("'" PACKTOOL_PATH "' ") + command.table->name + words + " 2>/dev/null";
    std::FILE* p = ::popen(line.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    // Reads to the end before pclose, so the child can write all its output however long it is.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    const int status = ::pclose(p);
    // The exit status has a meaning only after a normal end, hence WIFEXITED first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command.table->name;
    EXPECT_EQ(out, "usage:\n" + FormatCommandUsage(*command.table)) << command.table->name;
  }
}

}  // namespace
}  // namespace packtool
