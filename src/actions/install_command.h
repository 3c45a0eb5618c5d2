// The install command list's lines, parsed into typed commands.
//
// A line is "KEYWORD|arguments". The keyword (text before the first bar) is compared upper-cased
// (AnsiUpperCase) and untrimmed, so a blank before or after it prevents recognition. Each command
// splits its own argument text at further bars. Parsing only reads the line: folder macros are
// expanded, and paths checked, by the code that carries the command out (command_list.h), so the
// same parse serves the setup and packtool's listing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace setup {

// CREATESHORTCUT|Target|LinkFile[|Description|[IconFile|]]: the description and the icon file are
// each taken only when a bar follows them. Fields are raw (macros not expanded).
struct CreateShortCutCommand {
  std::u16string target;       // empty when the arguments hold no bar
  std::u16string linkFile;
  std::u16string description;  // empty: none
  std::u16string iconFile;     // empty: the target's own icon
};

// WRITEREG|KeyPath[|ValueName|TypeName|Data]: root name (before the KeyPath's first backslash,
// upper-cased; empty without a backslash) and sub-key (the rest, or the whole KeyPath); the value
// name and the type name (upper-cased) are each taken only when a bar follows them; the data is all
// the rest, bars included, raw (ReplacePathMacros is applied when the value is written).
struct WriteRegCommand {
  std::u16string rootName;
  std::u16string subKey;
  std::u16string valueName;
  std::u16string typeName;
  std::u16string data;
};

// WINEXEC|Program[|Parameters] and UNINSTALL|Program[|Parameters]. `arguments` is the whole
// argument text, unchanged: WINEXEC queues exactly that text for the finish button.
struct LaunchFields {
  std::u16string arguments;
  std::u16string program;                   // text before the first bar of the arguments
  std::optional<std::u16string> parameters;  // text after it, untrimmed; none without a bar
};
struct WinExecCommand : LaunchFields {};
struct UninstallCommand : LaunchFields {};

// A line that does nothing, and why.
enum class NotACommandReason {
  NoBar,           // no "|" at all: an empty line, or a keyword alone
  UnknownKeyword,  // a keyword that is none of the four (a blank around it included)
};
struct NotACommand {
  NotACommandReason reason = NotACommandReason::NoBar;
  std::u16string keyword;  // as written (not upper-cased); empty for NoBar
};

using InstallCommand =
    std::variant<NotACommand, CreateShortCutCommand, WriteRegCommand, WinExecCommand, UninstallCommand>;

InstallCommand ParseInstallCommand(std::u16string_view line);

// Each command's argument text (what follows the keyword's bar) on its own. ParseLaunchFields also
// reads the WINEXEC text that the finish button starts.
CreateShortCutCommand ParseCreateShortCutArguments(std::u16string_view arguments);
WriteRegCommand ParseWriteRegArguments(std::u16string_view arguments);
LaunchFields ParseLaunchFields(std::u16string_view arguments);

// One line of text describing a parsed command, for listings:
//   CREATESHORTCUT target="…" link="…" [description="…"] [icon="…"]
//   WRITEREG root="…" key="…" [value="…" type="…" data="…"]
//   WINEXEC program="…" [parameters="…"]      UNINSTALL program="…" [parameters="…"]
//   not a command: no "|"                     not a command: unknown keyword "…"
std::u16string DescribeInstallCommand(const InstallCommand& command);

}  // namespace setup
