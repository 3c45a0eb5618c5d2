// Text loading with byte-order marks (UTF-8, UTF-16LE, UTF-16BE) or none (the ANSI code page),
// line splitting, and saving back. Input: the bytes of a text file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/string_list.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (unsigned codePage : {setup::kCodePageGbk, 1252u}) {
    setup::TStringList list;
    list.LoadFromBytes(bytes, codePage);
    // A line never holds a line end: they all split lines.
    for (const std::u16string& line : list.Lines())
      if (line.find_first_of(u"\r\n") != std::u16string::npos) std::abort();
    list.ToAnsiBytes();
  }
  return 0;
}
