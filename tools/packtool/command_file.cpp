/*
 * Decodes a command file into numbered UTF-16 lines and packs its commands as code page bytes.
 * PackCommandFile runs the whole path: DecodeCommandFile picks the encoding, IsCommentLine drops
 * lines without a command, and FirstUncarriedColumn tests the rest before they are encoded. File
 * line numbers travel along, so a message can still point into the file once comments are gone.
 */
#include "command_file.h"

#include "base/string_list.h"
#include "platform/codepage.h"
#include "tool_error.h"

namespace packtool {

std::string EncodingName(CommandFileEncoding encoding, unsigned codePage) {
  switch (encoding) {
    case CommandFileEncoding::CodePage: return "code page " + std::to_string(codePage);
    case CommandFileEncoding::Utf8: return "UTF-8 without byte-order mark";
    case CommandFileEncoding::Utf8Bom: return "UTF-8 with byte-order mark";
    case CommandFileEncoding::Utf16Bom: return "UTF-16 with byte-order mark";
  }
  return "?";
}

// Pure ASCII gives false, since it is no evidence for UTF-8.
bool IsUtf8WithNonAscii(std::string_view bytes) {
  bool multiByte = false;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Sequence length from the lead byte, 0 when it cannot start one. The code page 936 pair D6 D0
    // fails below: D6 announces two bytes, but D0 is no continuation byte.
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > bytes.size() || (n == 2 && c < 0xC2)) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    multiByte |= n > 1;
    i += n;
  }
  return multiByte;
}

CommandFile DecodeCommandFile(std::string_view bytes, unsigned codePage) {
  CommandFile file;
  std::u16string text;
  const auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  if (bytes.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    file.encoding = CommandFileEncoding::Utf8Bom;
    // The mark is cut off so that it cannot become part of the first line and hide a '#' or a
    // keyword there.
    text = setup::FromUtf8(bytes.substr(3));
  } else if (bytes.size() >= 2 && ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF))) {
    // The setup's own reading of a marked list (base/string_list.h).
    file.encoding = CommandFileEncoding::Utf16Bom;
    setup::TStringList lines;
    lines.LoadFromBytes(bytes, codePage);
    for (const std::u16string& line : lines.Lines()) text += line + u"\n";
  } else if (codePage == setup::kCodePageUtf8 || IsUtf8WithNonAscii(bytes)) {
    // With UTF-8 as the requested code page nothing was guessed, so the encoding is reported as
    // the code page.
    file.encoding = codePage == setup::kCodePageUtf8 ? CommandFileEncoding::CodePage : CommandFileEncoding::Utf8;
    text = setup::FromUtf8(bytes);
  } else {
    text = setup::FromCodePage(codePage, bytes);
  }
  size_t number = 0;
  for (std::u16string& line : setup::TStringList::SplitLines(text)) file.lines.push_back({++number, std::move(line)});
  return file;
}

bool IsCommentLine(std::u16string_view line) {
  for (char16_t c : line) {
    if (c == u' ' || c == u'\t') continue;
    return c == u'#';
  }
  return true;
}

// Converts to the code page and back; the first UTF-16 unit that differs, counted from 1, is the
// column, and 0 means that the text survives.
size_t FirstUncarriedColumn(std::u16string_view text, unsigned codePage) {
  const std::u16string back = setup::FromCodePage(codePage, setup::ToCodePage(codePage, text));
  if (back == text) return 0;
  size_t at = 0;
  while (at < text.size() && at < back.size() && text[at] == back[at]) ++at;
  return at + 1;
}

PackedCommands PackCommandFile(std::string_view bytes, unsigned codePage, const std::string& fileName) {
  const CommandFile file = DecodeCommandFile(bytes, codePage);
  PackedCommands packed;
  std::string firstFault;
  size_t faults = 0;
  for (const CommandFileLine& line : file.lines) {
    if (IsCommentLine(line.text)) continue;
    if (const size_t column = FirstUncarriedColumn(line.text, codePage); column != 0) {
      if (faults++ == 0) {
        firstFault = fileName + ":" + std::to_string(line.number) + ": code page " + std::to_string(codePage) +
                     " cannot carry this text (from column " + std::to_string(column) + ", file read as " +
                     EncodingName(file.encoding, codePage) + ")";
      }
      // Goes on after a fault to count the others; the throw after the loop discards what was
      // packed.
      continue;
    }
    packed.bytes += setup::ToCodePage(codePage, line.text);
    packed.bytes += "\r\n";
    packed.fileLines.push_back(line.number);
  }
  if (faults > 1) firstFault += " and " + std::to_string(faults - 1) + " more line" + (faults > 2 ? "s" : "");
  if (faults != 0) throw ToolError(kExitBadProduct, firstFault);
  return packed;
}

}  // namespace packtool
