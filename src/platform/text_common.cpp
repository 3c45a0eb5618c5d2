/*
 * Holds the text helpers shared by all platforms; only the case mapping beneath SameTextIgnoreCase
 * differs by platform.
 */
#include "platform/text.h"

#include <exception>

namespace setup {

bool SameTextIgnoreCase(std::u16string_view a, std::u16string_view b) {
  // Unequal lengths settle the answer without mapping either text.
  return a.size() == b.size() && AnsiUpperCase(a) == AnsiUpperCase(b);
}

std::u16string Trim(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  // Text made only of blanks ends with b == e and gives an empty string.
  return std::u16string(text.substr(b, e - b));
}

std::u16string IntToText(int64_t value) {
  const std::string s = std::to_string(value);
  return std::u16string(s.begin(), s.end());
}

std::u16string CurrentExceptionText() noexcept {
  try {
    // Rethrowing recovers the exception's type; a bare throw with none active would terminate the
    // program.
    if (std::current_exception()) throw;
  } catch (const std::exception& e) {
    try {
      return FromUtf8(e.what());
    } catch (...) {
      return {};  // no memory for the text: an empty message
    }
  } catch (...) {
  }
  return {};
}

}  // namespace setup
