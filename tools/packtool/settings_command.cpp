/*
 * Stores, looks up and lists entries of an encoded settings file. RunSettingsCommand parses the
 * command line, fixes the code page and then hands the arguments to Set, Get or Dump, which
 * convert text through that process-wide choice, so the order matters. Set and Get go through
 * TConfig, which takes plain names; Dump reads the raw entries itself, because stored names cannot
 * be turned back and can only be matched against encoded candidates. Failures leave as ToolError
 * with an exit code, except a missing key, which Get reports itself.
 */
#include "settings_command.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "cli.h"
#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "settings/config.h"
#include "tool_error.h"
#include "tool_platform.h"

namespace packtool {
namespace {

using setup::FromUtf8;
using setup::TConfig;
using setup::ToUtf8;

const ArgumentEntry kArguments[] = {
    {"set|get|dump", "the command", false},
    {"<file>", "the settings file", false},
    {"<argument>", "the section, key and value", false, true},
};
const OptionEntry kOptions[] = {
    {"--codepage", "<n>", "code page of the stored values, default 936 (Windows: the system's)", false, false,
     CheckCodePage},
};

// Returned for a missing key: odd length, so no stored value can decode to it or equal it.
const char16_t kMissing[] = u"\x01";

// A value is read back through a buffer of 2047 characters: n bytes are stored as 2(n+1) digits.
constexpr size_t kMaxStoredLength = 2047;

// Dump can show a stored name in clear only if it is listed here or given on the command line,
// since it encodes these candidates and compares the results.
const char* const kKnownNames[] = {"BaseInfo", "Channel", "MainVersion", "ProductID", "InstallDateTime", "HardwareID"};

// Makes the name absolute against the current directory, so User.dat given in /tmp/a becomes
// /tmp/a/User.dat. The file need not exist, which Set relies on when it creates one.
std::u16string FilePath(const std::string& arg) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(ArgPath(arg), ec);
  if (ec) throw ToolError(kExitUsage, "settings: bad file name " + arg);
  return path.u16string();
}

// Refuses an empty section or key name before it reaches TConfig; `what` only words the message.
std::u16string Name(const std::string& arg, const char* what) {
  if (arg.empty()) throw ToolError(kExitUsage, std::string("settings: the ") + what + " name is empty");
  return FromUtf8(arg);
}

// Every check on the arguments comes before the first change on disk, so a refused value leaves no
// new folder or file behind. The stream is unused because Set prints nothing; it keeps the
// signature in line with Get and Dump.
int Set(const std::vector<std::string>& args, std::FILE*) {
  // The count includes the command itself in args[0], so four operands make five.
  if (args.size() != 5) throw ToolError(kExitUsage, "settings set needs <file> <section> <key> <value>");
  const std::u16string file = FilePath(args[1]);
  const std::u16string section = Name(args[2], "section");
  const std::u16string key = Name(args[3], "key");
  const std::u16string value = FromUtf8(args[4]);
  const unsigned cp = setup::AnsiCodePage();
  // A character that the code page lacks does not survive the trip there and back, so comparing
  // the result with the input finds the loss before anything is stored.
  if (setup::FromAnsi(setup::ToAnsi(value)) != value) {
    throw ToolError(kExitUsage, "settings: the value cannot be stored in code page " + std::to_string(cp));
  }
  // With 2(n+1) digits for n bytes, 1022 bytes give 2046 digits and pass, while 1023 give 2048 and
  // are refused. The message's 2047 / 2 - 1 yields the same 1022. The limit counts code page
  // bytes, not characters.
  if (TConfig::EncodeValue(value).size() > kMaxStoredLength) {
    throw ToolError(kExitUsage, "settings: the value is longer than " + std::to_string(kMaxStoredLength / 2 - 1) +
                                    " bytes in code page " + std::to_string(cp) + " and could not be read back");
  }
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  std::error_code ec;
  // Folders that already exist are no error here: create_directories then returns false and leaves
  // ec clear, which is why ec is tested and not the result.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) throw ToolError(kExitUnwritable, "settings: cannot create the folder " + ToUtf8(parent.u16string()));
  TConfig config(setup::SystemFileSystem());
  config.Open(file);
  // Only a failed write is turned into an exit code here; any other exception passes up unchanged.
  try {
    config.WriteString(section, key, value);
  } catch (const setup::IniWriteError& e) {
    throw ToolError(kExitUnwritable, e.what());
  }
  return kExitOk;
}

int Get(const std::vector<std::string>& args, std::FILE* out) {
  if (args.size() != 4) throw ToolError(kExitUsage, "settings get needs <file> <section> <key>");
  const std::u16string file = FilePath(args[1]);
  TConfig config(setup::SystemFileSystem());
  config.Open(file);
  // The default passed in doubles as the marker for an absent key, so an absent key can be told
  // from one whose value is empty.
  const std::u16string value = config.ReadString(Name(args[2], "section"), Name(args[3], "key"), kMissing);
  if (value == kMissing) {
    std::fprintf(stderr, "packtool: settings: no key %s in section %s of %s\n", args[3].c_str(), args[2].c_str(),
                 args[1].c_str());
    return kExitSettingMissing;
  }
  // Written by length and not as a C string, so the text goes out whole whatever characters it
  // holds.
  const std::string text = ToUtf8(value) + "\n";
  std::fwrite(text.data(), 1, text.size(), out);
  return kExitOk;
}

int Dump(const std::vector<std::string>& args, std::FILE* out) {
  if (args.size() < 2) throw ToolError(kExitUsage, "settings dump needs <file>");
  const std::u16string file = FilePath(args[1]);
  std::error_code ec;
  // Checked first so that a missing file or a folder is reported as unreadable instead of being
  // listed as an empty file. An error from the check itself also gives false and ends here.
  if (!std::filesystem::is_regular_file(std::filesystem::path(file), ec)) {
    throw ToolError(kExitUnreadable, "settings: cannot read " + args[1]);
  }
  // The readable name of each stored digit code, worked out once (the first name given wins);
  // any other code is shown as its digits.
  std::unordered_map<std::u16string, std::string> readable;
  std::vector<std::string> names(std::begin(kKnownNames), std::end(kKnownNames));
  // args[0] is the command and args[1] the file, so the names start at index 2; the size check
  // above keeps this range valid when none are given.
  names.insert(names.end(), args.begin() + 2, args.end());
  // emplace leaves an existing entry alone, so a built-in name stays when a given name encodes to
  // the same digits.
  for (const auto& name : names) readable.emplace(TConfig::EncodeName(FromUtf8(name)), name);
  const auto nameOf = [&](const std::u16string& stored) {
    const auto it = readable.find(stored);
    return it != readable.end() ? it->second : ToUtf8(stored);
  };

  // One read of the file, so the time grows with its size only.
  const auto ini = setup::SystemFileSystem().OpenIniFile(file);
  // The whole listing is collected before it is written, so an exception while decoding prints no
  // partial dump.
  std::string text;
  for (const auto& section : ini->ReadAll()) {
    text += '[';
    text += nameOf(section.name);
    text += "]\n";
    for (const auto& [key, stored] : section.entries) {
      text += nameOf(key);
      text += '=';
      text += ToUtf8(TConfig::DecodeValue(stored));
      text += '\n';
    }
  }
  std::fwrite(text.data(), 1, text.size(), out);
  return kExitOk;
}

}  // namespace

const CommandTable kSettingsCommand = {
    "settings", kArguments, kOptions,
    "Reads and writes the product's encoded settings file:\n"
    "set <file> <section> <key> <value>\n"
    "    Stores the value, encoded; creates the file and its folders when missing.\n"
    "get <file> <section> <key>\n"
    "    Prints the decoded value; exit code 12 when the key is missing.\n"
    "dump <file> [<name>...]\n"
    "    Prints every section, key and decoded value. Names are stored as one-way digit codes:\n"
    "    BaseInfo, Channel, MainVersion, ProductID, InstallDateTime, HardwareID and each <name>\n"
    "    given are shown by name, any other as its stored digits.\n"
    "Names and values are UTF-8 on the command line and on output. --codepage=<n> is read too.\n",
    true};

int RunSettingsCommand(int argc, char** argv, std::FILE* out) {
  const ParsedCommandLine line = ParseCommandLine(kSettingsCommand, argc, argv);
  if (line.help) return PrintUsage(kSettingsCommand, out);
  if (line.arguments.empty()) {
    PrintUsage(kSettingsCommand, stderr);
    return kExitUsage;
  }
  std::optional<unsigned> codePage;
  if (line.Has("--codepage")) codePage = CodePageOption(line, 0);
  // Must run before the dispatch below, since Set, Get and Dump all convert text with the code
  // page chosen here. An empty optional leaves the default to the platform.
  UseSettingsCodePage(codePage);
  const std::vector<std::string>& rest = line.arguments;
  const std::string& command = rest[0];
  if (command == "set") return Set(rest, out);
  if (command == "get") return Get(rest, out);
  if (command == "dump") return Dump(rest, out);
  throw ToolError(kExitUsage, "settings: unknown command " + command + " (packtool settings --help)");
}

int RunSettingsCommand(int argc, char** argv) { return RunSettingsCommand(argc, argv, stdout); }

}  // namespace packtool
