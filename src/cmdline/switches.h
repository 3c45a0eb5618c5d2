// The switches of setup.exe and unstall.exe: one grammar for reading a program's switches from
// the parameter part of its command line (cmdline/command_line.h gives that part). Each program
// declares its switches in a table (setup_switches.h, the uninstaller's start-up); ReadSwitches
// finds them all by the rules below.
//
// The parameters are split into arguments as Windows programs split them: at blanks (U+0020) and
// tabs outside double quotes; a double quote opens or closes a quoted stretch and is itself no part
// of the argument, so `"/d=C:\Some Where"` and `/d="C:\Some Where"` are both the argument
// `/d=C:\Some Where`. A backslash is an ordinary character (folders end in one). An argument whose
// quote never closes runs to the end of the line and is marked open.
//
// A switch is a whole argument: a flag ("/s") is an argument equal to its name, a switch that takes
// a value ends its name with '=' ("/d=") and is an argument that begins with its name, the rest of
// the argument being its value (none for an open argument). Letter case never matters in a name;
// text inside another argument ("/d=C:\x /s" given as one quoted argument, "/silent") is never a
// switch. Of a switch given twice, the first counts. Arguments that are no switch are ignored.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Names are written in lower case with their '/'.
struct SwitchEntry {
  std::u16string_view name;
};

// One argument of the parameters: its text with the quotes removed, and whether a quote in it was
// still open at the end of the line.
struct CommandArgument {
  std::u16string text;
  bool open = false;
};
std::vector<CommandArgument> SplitArguments(std::u16string_view parameters);

// Which switches of a table a command line gives.
class Switches {
 public:
  // Every name asked for must be in the table the line was read with (std::logic_error).
  bool Has(std::u16string_view name) const;
  // The value in the letter case typed; empty when the switch is absent or has none.
  std::u16string Value(std::u16string_view name) const;

 private:
  friend Switches ReadSwitches(std::u16string_view, std::span<const SwitchEntry>);
  struct Found {
    std::u16string_view name;
    bool present = false;
    std::u16string value;
  };
  const Found& Find(std::u16string_view name) const;
  std::vector<Found> found_;
};

Switches ReadSwitches(std::u16string_view parameters, std::span<const SwitchEntry> table);

}  // namespace setup
