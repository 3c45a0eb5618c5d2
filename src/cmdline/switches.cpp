/*
 * Splits the parameter text into arguments with their quotes removed, then searches them once per
 * table entry and records a result for each, present or not. Has and Value only look up those
 * results by name, so the parameters are parsed just once.
 */
#include "cmdline/switches.h"

#include <stdexcept>

#include "platform/text.h"

namespace setup {
namespace {

bool TakesValue(std::u16string_view name) { return !name.empty() && name.back() == u'='; }

bool IsSeparator(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

std::vector<CommandArgument> SplitArguments(std::u16string_view parameters) {
  std::vector<CommandArgument> arguments;
  size_t i = 0;
  while (true) {
    while (i < parameters.size() && IsSeparator(parameters[i])) ++i;
    if (i >= parameters.size()) break;
    CommandArgument argument;
    bool quoted = false;
    for (; i < parameters.size(); ++i) {
      const char16_t c = parameters[i];
      if (c == u'"') {
        quoted = !quoted;
      } else if (!quoted && IsSeparator(c)) {
        break;
      } else {
        argument.text.push_back(c);
      }
    }
    argument.open = quoted;
    // Pushed even when the text is empty: a lone pair of quotes still makes an argument.
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

Switches ReadSwitches(std::u16string_view parameters, std::span<const SwitchEntry> table) {
  Switches switches;
  const std::vector<CommandArgument> arguments = SplitArguments(parameters);
  for (const SwitchEntry& entry : table) {
    // Found keeps a view of the name, so the table's text must outlive the returned Switches.
    Switches::Found found{entry.name};
    const bool takesValue = TakesValue(entry.name);
    for (const CommandArgument& argument : arguments) {
      const std::u16string_view text = argument.text;
      // substr stops at the end of a shorter argument, so "/d" stays "/d" and does not match
      // "/d=".
      const std::u16string_view head = takesValue ? text.substr(0, entry.name.size()) : text;
      if (!SameTextIgnoreCase(head, entry.name)) continue;
      found.present = true;
      // An open argument still counts as present but leaves the value empty; the break then keeps
      // a later duplicate from filling it.
      if (takesValue && !argument.open) found.value = std::u16string(text.substr(entry.name.size()));
      break;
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
