// A small writer of one JSON document (RFC 8259), indented by two blanks per level.
//
// Strings are taken as UTF-8 and escaped: the quote, the backslash and every control character
// (U+0000..U+001F, as \n, \r, \t, \b, \f or \u00XX), and U+2028/U+2029 (\u2028, \u2029), which
// some readers take as line ends. A byte sequence that is not UTF-8 is written as U+FFFD, so the
// document is always valid UTF-8. The caller nests calls correctly (keys only inside objects,
// one value per key); commas and indentation are the writer's.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace packtool {

// The text of a JSON string, quotes included.
std::string JsonString(std::string_view utf8);

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view utf8);
  JsonWriter& String(std::string_view utf8);
  JsonWriter& Number(int64_t value);
  JsonWriter& Unsigned(uint64_t value);
  JsonWriter& Bool(bool value);
  JsonWriter& Null();

  // The document, with a final line feed.
  std::string Text() const { return out_ + "\n"; }

 private:
  void BeforeValue();
  void Close(char bracket);

  struct Level {
    bool empty = true;
  };
  std::string out_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
};

}  // namespace packtool
