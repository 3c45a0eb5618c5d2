// A list of UTF-16 text lines, like the form library's string list.
//
// Loading (LoadFromBytes) follows the command-list rules: a leading byte-order mark selects the
// encoding (EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE) and is not part of the text; without
// one the bytes are in the ANSI code page. CR LF, CR alone and LF alone each end a line; a final
// line end adds no empty line; empty input gives an empty list.
// Saving (ToAnsiBytes) writes every line followed by CR LF in the ANSI code page, no mark.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

class TStringList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }
  const std::u16string& operator[](int i) const { return lines_[static_cast<size_t>(i)]; }
  const std::vector<std::u16string>& Lines() const { return lines_; }

  void Add(std::u16string line) { lines_.push_back(std::move(line)); }
  void Clear() { lines_.clear(); }
  // Index of the first line equal to `text` without regard to letter case, or -1.
  int IndexOfIgnoreCase(std::u16string_view text) const;

  void LoadFromBytes(std::string_view bytes);  // replaces the content; unmarked text in AnsiCodePage()
  // The same with unmarked text in `ansiCodePage` (packtool reads packages of any code page).
  void LoadFromBytes(std::string_view bytes, unsigned ansiCodePage);
  std::string ToAnsiBytes() const;

  // Splits decoded text into lines by the rules above.
  static std::vector<std::u16string> SplitLines(std::u16string_view text);

 private:
  std::vector<std::u16string> lines_;
};

}  // namespace setup
