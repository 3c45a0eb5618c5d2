/*
 * Reads a command's argv against its CommandTable and builds the usage text from that same table.
 * ParseCommandLine first gives every option of the table an empty slot, then files each value
 * under its option and each other word under the arguments, and checks what is required once the
 * line is read. Has, Value and Values all read those slots through Slot. On the usage side,
 * FormatSynopsis and FormatCommandUsage pass their words through Wrap, and PrintUsage writes the
 * result.
 */
#include "options.h"

#include <algorithm>
#include <stdexcept>

#include "tool_error.h"

namespace packtool {
namespace {

constexpr size_t kUsageWidth = 100;

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

const OptionEntry* FindOption(const CommandTable& table, const std::string& name) {
  for (const OptionEntry& option : table.options)
    if (name == option.name) return &option;
  return nullptr;
}

std::string MissingName(const OptionEntry& option) {
  const std::string name = option.name;
  const bool shortName = name.size() == 2 && name[0] == '-';
  return shortName && option.value != nullptr ? name + " " + option.value : name;
}

std::string OptionWords(const OptionEntry& option) {
  std::string text = option.name;
  if (option.value != nullptr) text += std::string(" ") + option.value;
  return text;
}

// Words joined by blanks into lines of at most kUsageWidth columns (a longer word stands alone);
// every line but the first begins with `indent` blanks.
std::string Wrap(const std::vector<std::string>& words, size_t firstColumn, size_t indent) {
  // `firstColumn` is how far the caller's text already reaches on the first line. The blank before
  // a word counts too: at column 95 a four-letter word ends at 100 and fits, while a five-letter
  // one moves to the next line.
  std::string text;
  size_t column = firstColumn;
  bool lineStart = true;
  for (const std::string& word : words) {
    if (!lineStart && column + 1 + word.size() > kUsageWidth) {
      text += '\n';
      text.append(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      text += ' ';
      ++column;
    }
    text += word;
    column += word.size();
    lineStart = false;
  }
  return text;
}

std::vector<std::string> SplitWords(const std::string& text) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // Empty pieces are dropped, so a run of blanks separates words like a single one.
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

const std::vector<std::string>& ParsedCommandLine::Slot(const std::string& option) const {
  const auto found = values_.find(option);
  // A logic_error, not a ToolError: the name comes from the calling code, not from what the user
  // typed.
  if (found == values_.end()) throw std::logic_error("option not in the command's table: " + option);
  return found->second;
}

bool ParsedCommandLine::Has(const std::string& option) const { return !Slot(option).empty(); }

std::string ParsedCommandLine::Value(const std::string& option, const std::string& fallback) const {
  const std::vector<std::string>& values = Slot(option);
  // The fallback stands only for an absent option; one given with an empty value yields the empty
  // string.
  return values.empty() ? fallback : values.back();
}

// The reference points into this object's map, so the ParsedCommandLine must outlive it.
const std::vector<std::string>& ParsedCommandLine::Values(const std::string& option) const { return Slot(option); }

ParsedCommandLine ParseCommandLine(const CommandTable& table, int argc, char** argv) {
  ParsedCommandLine line;
  // Creating every slot up front lets Slot tell an option that was not given (empty list) from a
  // name the table lacks (no entry).
  for (const OptionEntry& option : table.options) line.values_[option.name];
  const std::string command = table.name;

  // Looking for help before anything else lets it win over a mistake earlier on the line. With
  // endOfOptions the main loop finds it instead, so an earlier mistake is reported first and a
  // --help taken as an option's value stays a value.
  if (!table.endOfOptions) {
    for (int i = 1; i < argc; ++i) {
      if (IsHelp(argv[i])) {
        line.help = true;
        return line;
      }
    }
  }

  const bool lastRepeats = !table.arguments.empty() && table.arguments.back().repeatable;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const bool optionLike = table.endOfOptions ? word.size() > 1 && word[0] == '-' : !word.empty() && word[0] == '-';
    if (options && table.endOfOptions && word == "--") {
      options = false;
    } else if (options && table.endOfOptions && IsHelp(word)) {
      line.help = true;
      return line;
    } else if (options && optionLike) {
      std::string name = word;
      const std::string* inlineValue = nullptr;
      std::string attached;
      // Only the first '=' splits: "--name=a=b" gives "--name" and "a=b". "--name=" gives an empty
      // value, which the non-null inlineValue keeps apart from no value at all. A word with a
      // single '-' is not split.
      if (const size_t eq = word.find('='); table.endOfOptions && word.rfind("--", 0) == 0 && eq != std::string::npos) {
        name = word.substr(0, eq);
        attached = word.substr(eq + 1);
        inlineValue = &attached;
      }
      const OptionEntry* option = FindOption(table, name);
      // A flag written with "=value" is refused here too, and the message shows the whole word.
      if (option == nullptr || (option->value == nullptr && inlineValue != nullptr)) {
        std::string message = command + ": unknown option " + word;
        if (table.endOfOptions) message += " (use -- before a value that begins with '-')";
        throw ToolError(kExitUsage, message);
      }
      std::string value;
      if (option->value != nullptr) {
        if (inlineValue != nullptr) {
          value = *inlineValue;
        } else {
          if (i + 1 >= argc) throw ToolError(kExitUsage, word + " needs a value");
          // Advancing i consumes the value, so the loop never reads it as an option or argument.
          value = argv[++i];
        }
        if (option->check != nullptr) option->check(option->name, value);
      }
      // A flag stores its empty string here, which is what makes Has true for it.
      line.values_[option->name].push_back(std::move(value));
    } else {
      if (line.arguments.size() >= table.arguments.size() && !lastRepeats)
        throw ToolError(kExitUsage, command + ": unexpected argument " + word);
      line.arguments.push_back(word);
    }
  }

  for (size_t place = 0; place < table.arguments.size(); ++place) {
    if (table.arguments[place].required && (place >= line.arguments.size() || line.arguments[place].empty()))
      throw ToolError(kExitUsage, command + ": " + table.arguments[place].what + " is missing");
  }
  for (const OptionEntry& option : table.options) {
    // Value gives the last one, so a filled value followed by an empty one counts as missing.
    if (option.required && line.Value(option.name).empty())
      throw ToolError(kExitUsage, command + ": " + MissingName(option) + " is missing");
  }
  return line;
}

std::string FormatSynopsis(const CommandTable& table) {
  const std::string head = std::string("packtool ") + table.name;
  std::vector<std::string> words;
  for (const ArgumentEntry& argument : table.arguments) {
    std::string word = argument.name;
    if (argument.repeatable) word += "...";
    words.push_back(argument.required ? word : "[" + word + "]");
  }
  for (const OptionEntry& option : table.options)
    if (option.required) words.push_back(OptionWords(option));
  for (const OptionEntry& option : table.options) {
    if (option.required) continue;
    words.push_back("[" + OptionWords(option) + "]" + (option.repeatable ? "..." : ""));
  }
  if (table.endOfOptions) words.push_back("[--]");
  if (words.empty()) return head;
  // The extra 2 is the indent FormatCommandUsage puts before the synopsis. For "packtool build"
  // (14 characters) words start at column 17, and wrapped lines align there.
  return head + " " + Wrap(words, 2 + head.size() + 1, 2 + head.size() + 1);
}

std::string FormatCommandUsage(const CommandTable& table) {
  std::string text = "  " + FormatSynopsis(table) + "\n";
  const std::string description = table.description;
  size_t start = 0;
  // A final '\n' in the description adds no blank line, as start then equals the size.
  while (start < description.size()) {
    size_t end = description.find('\n', start);
    if (end == std::string::npos) end = description.size();
    text += "      " + description.substr(start, end - start) + "\n";
    start = end + 1;
  }
  size_t column = 0;
  for (const OptionEntry& option : table.options) column = std::max(column, OptionWords(option).size());
  // At least 2, the width of "--", so that column - 2 below cannot wrap around when the table has
  // no options.
  if (table.endOfOptions) column = std::max<size_t>(column, 2);
  // Six blanks of indent, the option column, two blanks of gap: with "--version <text>" (16) as
  // the longest, help starts at column 24.
  const size_t helpColumn = 6 + column + 2;
  for (const OptionEntry& option : table.options) {
    std::string words = OptionWords(option);
    words.resize(column, ' ');
    const std::string help = std::string(option.help) + (option.repeatable ? " (may be repeated)" : "");
    text += "      " + words + "  " + Wrap(SplitWords(help), helpColumn, helpColumn) + "\n";
  }
  if (table.endOfOptions) text += "      " + std::string("--").append(column - 2, ' ') + "  ends the options (for values that begin with '-')\n";
  return text;
}

int PrintUsage(const CommandTable& table, std::FILE* out) {
  const std::string text = "usage:\n" + FormatCommandUsage(table);
  std::fwrite(text.data(), 1, text.size(), out);
  return kExitOk;
}

}  // namespace packtool
