/*
 * Builds one JSON document as text in memory. Each value and each key first passes through
 * BeforeValue, which adds the comma, line break and indentation due at that point. A stack with
 * one entry per open object or array remembers whether something was written at that depth, and a
 * flag set by Key keeps the next value on the key's line. Text goes through JsonString, which
 * decodes and escapes it.
 */
#include "json_writer.h"

namespace packtool {
namespace {

void AppendHex4(std::string& out, unsigned value) {
  static const char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Length of the well-formed UTF-8 sequence at `i` (1..4), or 0: a stray continuation byte, an
// overlong form, a surrogate, a value above U+10FFFF or a cut-off sequence.
size_t SequenceLength(std::string_view s, size_t i, unsigned& codePoint) {
  // Reads s[i] unchecked, so the caller keeps i below the size.
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n;
  unsigned min;
  if (c < 0x80) {
    codePoint = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    n = 2, min = 0x80, codePoint = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, min = 0x800, codePoint = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, codePoint = c & 0x07;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to s[i + n - 1].
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    codePoint = (codePoint << 6) | (t & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the two-byte minimum 0x80, so this overlong form is
  // refused.
  if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

std::string JsonString(std::string_view s) {
  std::string out = "\"";
  for (size_t i = 0; i < s.size();) {
    unsigned cp = 0;
    const size_t n = SequenceLength(s, i, cp);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD for the one byte that starts no valid sequence
      // Only one byte is skipped, so a valid character right after a bad lead byte is kept.
      ++i;
      continue;
    }
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (cp < 0x20 || cp == 0x2028 || cp == 0x2029) AppendHex4(out, cp);
        else out.append(s.substr(i, n));
    }
    i += n;
  }
  return out + "\"";
}

void JsonWriter::BeforeValue() {
  // The key already wrote the separator and indentation; clearing the flag lets the following
  // member get its own.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  if (!levels_.back().empty) out_ += ",";
  levels_.back().empty = false;
  out_ += "\n" + std::string(levels_.size() * 2, ' ');
}

void JsonWriter::Close(char bracket) {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  // The level is popped first, so the bracket lines up with the line that opened it; an empty
  // container stays on one line as {} or [].
  if (!empty) out_ += "\n" + std::string(levels_.size() * 2, ' ');
  out_ += bracket;
}

JsonWriter& JsonWriter::BeginObject() {
  // Runs before the push, so the comma and indentation belong to the parent level.
  BeforeValue();
  out_ += "{";
  levels_.push_back({});
  return *this;
}

JsonWriter& JsonWriter::EndObject() {
  Close('}');
  return *this;
}

JsonWriter& JsonWriter::BeginArray() {
  BeforeValue();
  out_ += "[";
  levels_.push_back({});
  return *this;
}

JsonWriter& JsonWriter::EndArray() {
  Close(']');
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  BeforeValue();
  out_ += JsonString(key) + ": ";
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
  BeforeValue();
  out_ += JsonString(value);
  return *this;
}

JsonWriter& JsonWriter::Number(int64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Unsigned(uint64_t value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

}  // namespace packtool
