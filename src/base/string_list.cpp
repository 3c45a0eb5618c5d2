/*
 * Loads and saves line lists by way of decoded UTF-16 text. LoadFromBytes picks the decoder from
 * the leading bytes, then SplitLines cuts the text and the result replaces the old lines.
 */
#include "base/string_list.h"

#include "platform/codepage.h"
#include "platform/text.h"

namespace setup {

int TStringList::IndexOfIgnoreCase(std::u16string_view text) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (SameTextIgnoreCase(lines_[i], text)) return static_cast<int>(i);
  return -1;
}

std::vector<std::u16string> TStringList::SplitLines(std::u16string_view text) {
  std::vector<std::u16string> out;
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      out.emplace_back(text.substr(start, i - start));
      // Skips the LF of a CR LF pair so that it does not end a second, empty line. "a\r\n\nb"
      // gives "a", "" and "b": the pair ends the first line, the lone LF the empty one.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  // Adds a last line that has no line end; after a final line end `start` equals the text size and
  // nothing is added.
  if (start < text.size()) out.emplace_back(text.substr(start));
  return out;
}

void TStringList::LoadFromBytes(std::string_view bytes) { LoadFromBytes(bytes, AnsiCodePage()); }

void TStringList::LoadFromBytes(std::string_view b, unsigned ansiCodePage) {
  std::u16string text;
  auto at = [&](size_t k) { return static_cast<unsigned char>(b[k]); };
  if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    text = FromUtf8(b.substr(3));
  } else if (b.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    const bool little = at(0) == 0xFF;
    text.reserve((b.size() - 2) / 2);
    // Takes two bytes at a time after the mark, so an odd last byte is dropped. FF FE 41 00 gives
    // 0x0041, and so does FE FF 00 41.
    for (size_t k = 2; k + 1 < b.size(); k += 2)
      text.push_back(little ? static_cast<char16_t>(at(k) | (at(k + 1) << 8))
                            : static_cast<char16_t>((at(k) << 8) | at(k + 1)));
  } else {
    text = FromCodePage(ansiCodePage, b);
  }
  lines_ = SplitLines(text);
}

std::string TStringList::ToAnsiBytes() const {
  std::string out;
  for (const auto& line : lines_) {
    out += ToAnsi(line);
    out += "\r\n";
  }
  return out;
}

}  // namespace setup
