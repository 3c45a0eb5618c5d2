// The install command list as a vendor writes it, and as the package carries it.
//
// A vendor's file may be in the package's code page (936), UTF-8 with or without a byte-order
// mark (the default of editors on Linux), or UTF-16 with a mark. Without a mark, bytes that are
// valid UTF-8 and hold at least one non-ASCII character are read as UTF-8 (text in code page 936
// is practically never valid UTF-8 once it holds a Chinese character); anything else is read in
// the code page. Lines end at CR LF, CR or LF, as the setup splits them.
//
// A comment is a line that is blank or whose first character other than blanks and tabs is '#'.
// The setup would skip both anyway; packing drops them, so the package carries commands only.
//
// The package carries the list in its code page, without a mark, each line ended by CR LF: the
// setup reads unmarked text in that code page. Line numbers of findings always count the
// vendor's file, comments included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace packtool {

enum class CommandFileEncoding {
  CodePage,  // no mark, not UTF-8 with non-ASCII text: the package's code page
  Utf8,      // no mark, valid UTF-8 holding non-ASCII text
  Utf8Bom,   // EF BB BF
  Utf16Bom,  // FF FE or FE FF
};

struct CommandFileLine {
  size_t number = 0;  // line of the file, counted from 1
  std::u16string text;
};

struct CommandFile {
  CommandFileEncoding encoding = CommandFileEncoding::CodePage;
  std::vector<CommandFileLine> lines;  // every line, comments included
};

// "code page 936", "UTF-8 without byte-order mark", ...
std::string EncodingName(CommandFileEncoding encoding, unsigned codePage);

// Valid UTF-8 holding at least one multi-byte sequence.
bool IsUtf8WithNonAscii(std::string_view bytes);

// Decodes a vendor's file by the rules above. With codePage 65001 (UTF-8) unmarked text is UTF-8.
CommandFile DecodeCommandFile(std::string_view bytes, unsigned codePage);

bool IsCommentLine(std::u16string_view line);

// 0 when every character of `text` survives the way into `codePage` and back; else the column
// (from 1) of the first one that does not.
size_t FirstUncarriedColumn(std::u16string_view text, unsigned codePage);

struct PackedCommands {
  std::string bytes;              // the package's command list
  std::vector<size_t> fileLines;  // for each line of `bytes`, its line in the vendor's file
};

// The vendor's file as the package carries it: comments dropped, the commands in `codePage`.
// Throws ToolError(kExitBadProduct) naming "<fileName>:<line>" for text the code page cannot
// carry (the first such line; the message counts the others).
PackedCommands PackCommandFile(std::string_view bytes, unsigned codePage, const std::string& fileName);

}  // namespace packtool
