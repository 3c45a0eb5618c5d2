#include "cmdline/switches.h"

#include <stdexcept>

#include "platform/text.h"

namespace setup {
namespace {

bool TakesValue(std::u16string_view name) { return !name.empty() && name.back() == u'='; }

// The value at the start of `rest`: quoted up to the closing quote (empty without one), or up to
// the first blank.
std::u16string_view ValueAt(std::u16string_view rest) {
  if (!rest.empty() && rest[0] == u'"') {
    rest.remove_prefix(1);
    const size_t close = rest.find(u'"');
    return close == std::u16string_view::npos ? std::u16string_view() : rest.substr(0, close);
  }
  const size_t blank = rest.find(u' ');
  return blank == std::u16string_view::npos ? rest : rest.substr(0, blank);
}

}  // namespace

std::vector<SwitchWord> SwitchWords(std::u16string_view trimmed) {
  std::vector<SwitchWord> words;
  size_t start = 0;
  while (start < trimmed.size()) {
    size_t end = trimmed.find(u' ', start);
    if (end == std::u16string_view::npos) end = trimmed.size();
    if (end > start) words.push_back({start, trimmed.substr(start, end - start)});
    start = end + 1;
  }
  return words;
}

Switches ReadSwitches(std::u16string_view parameters, std::span<const SwitchEntry> table) {
  Switches switches;
  const std::u16string lower = AnsiLowerCase(parameters);
  const std::u16string trimmed = Trim(parameters);
  const std::vector<SwitchWord> words = SwitchWords(trimmed);
  for (const SwitchEntry& entry : table) {
    Switches::Found found{entry.name};
    const bool takesValue = TakesValue(entry.name);
    if (entry.place == SwitchPlace::Anywhere) {
      const size_t at = lower.find(entry.name);
      found.present = at != std::u16string::npos;
      if (found.present && takesValue) {
        const std::u16string_view value = ValueAt(std::u16string_view(lower).substr(at + entry.name.size()));
        // Case mapping keeps the length, so a place in the lower-cased text is one in the original.
        const size_t again = value.empty() ? std::u16string::npos : lower.find(value);
        if (again != std::u16string::npos) found.value = std::u16string(parameters.substr(again, value.size()));
      }
    } else {
      for (const SwitchWord& word : words) {
        const std::u16string_view head = takesValue ? word.text.substr(0, entry.name.size()) : word.text;
        if (!SameTextIgnoreCase(head, entry.name)) continue;
        found.present = true;
        // Read from the whole text, not the word: a quoted value may hold blanks.
        if (takesValue)
          found.value = std::u16string(ValueAt(std::u16string_view(trimmed).substr(word.start + entry.name.size())));
        break;
      }
    }
    switches.found_.push_back(std::move(found));
  }
  return switches;
}

const Switches::Found& Switches::Find(std::u16string_view name) const {
  for (const Found& found : found_)
    if (found.name == name) return found;
  throw std::logic_error("switch not in the table");
}

bool Switches::Has(std::u16string_view name) const { return Find(name).present; }

std::u16string Switches::Value(std::u16string_view name) const { return Find(name).value; }

}  // namespace setup
