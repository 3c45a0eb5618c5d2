// The switches of setup.exe and unstall.exe: one grammar for reading a program's switches from
// the parameter part of its command line (cmdline/command_line.h gives that part). Each program
// declares its switches in a table (setup_switches.h, the uninstaller's start-up); ReadSwitches
// finds them all by the rules below.
//
// Names are written in lower case with their '/', and a switch that takes a value ends its name
// with '=' ("/d="). Letter case never matters in a name. A value is read from the text right after
// its name: a quoted value runs to the closing quote (no value when there is none), an unquoted
// one to the first blank (U+0020) or the end. Of a switch given twice, the first counts.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

enum class SwitchPlace {
  // The name anywhere in the lower-cased text, also inside another word or a value: "/s" counts
  // in "/silent" and in "/d=C:/src". A value is then looked up once more, as lower-cased text,
  // from the start of the line, and copied from the first place it occurs there in the letter
  // case typed. The setup has always read its switches so.
  Anywhere,
  // The name as a word of its own: the text is trimmed (U+0000..U+0020 at both ends) and split
  // at blanks (U+0020), quotes not considered; a switch with a value is a word that begins with
  // its name. The uninstaller reads "/s" so ("/silent" is not "/s").
  Word,
};

struct SwitchEntry {
  std::u16string_view name;
  SwitchPlace place;
};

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

// The words of already trimmed parameters as the Word place splits them: at U+0020, empty words
// left out; `start` is the word's place in `trimmed`, which the views point into.
struct SwitchWord {
  size_t start = 0;
  std::u16string_view text;
};
std::vector<SwitchWord> SwitchWords(std::u16string_view trimmed);

}  // namespace setup
