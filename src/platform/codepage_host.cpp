/*
 * Converts between code-page bytes and UTF-16 with iconv, for a code page held in a process-wide
 * atomic. UTF-8 bypasses iconv, and each other conversion opens its own descriptor. Both loops
 * convert through a small stack buffer and replace what iconv refuses, so only an unsupported code
 * page throws here by design.
 */
#include <errno.h>
#include <iconv.h>

#include <atomic>
#include <cstring>
#include <stdexcept>

#include "platform/codepage.h"
#include "platform/unique_handle.h"

namespace setup {
namespace {

std::atomic<unsigned> gHostCodePage{kCodePageGbk};

std::string IconvName(unsigned codePage) {
  if (codePage == kCodePageUtf8) return "UTF-8";
  if (codePage == 936) return "GBK";
  return "CP" + std::to_string(codePage);
}

struct IconvTraits {
  using Type = iconv_t;
  // iconv_open returns this value on failure, not null, so it has to be the empty state that Open
  // tests for.
  static Type Empty() { return reinterpret_cast<iconv_t>(-1); }
  static void Close(Type h) { iconv_close(h); }
};
using UniqueIconv = UniqueHandle<IconvTraits>;

UniqueIconv Open(const std::string& to, const std::string& from) {
  UniqueIconv cd(iconv_open(to.c_str(), from.c_str()));
  if (!cd) throw std::runtime_error("code page not supported: " + from + " -> " + to);
  return cd;
}

}  // namespace

unsigned AnsiCodePage() { return gHostCodePage.load(); }
void SetHostAnsiCodePage(unsigned codePage) { gHostCodePage.store(codePage); }

std::u16string FromCodePage(unsigned codePage, std::string_view bytes) {
  if (codePage == kCodePageUtf8) return FromUtf8(bytes);
  if (bytes.empty()) return {};
  // Naming the byte order keeps iconv from writing a byte order mark in front of the text.
  UniqueIconv cd = Open("UTF-16LE", IconvName(codePage));
  std::u16string out;
  char16_t buf[256];
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* o = reinterpret_cast<char*>(buf);
    size_t oLeft = sizeof buf;
    const size_t r = iconv(cd.Get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, (sizeof buf - oLeft) / sizeof(char16_t));
    // E2BIG only means that buf is full: iconv has moved in and inLeft past what it converted, so
    // the next pass continues there.
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // An invalid or truncated sequence: one replacement character, skip one byte.
      out.push_back(u'\uFFFD');
      ++in;
      --inLeft;
    }
  }
  return out;
}

std::string ToCodePage(unsigned codePage, std::u16string_view text) {
  if (codePage == kCodePageUtf8) return ToUtf8(text);
  if (text.empty()) return {};
  UniqueIconv cd = Open(IconvName(codePage), "UTF-16LE");
  std::string out;
  char buf[512];
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char16_t);
  while (inLeft > 0) {
    char* o = buf;
    size_t oLeft = sizeof buf;
    const size_t r = iconv(cd.Get(), &in, &inLeft, &o, &oLeft);
    out.append(buf, sizeof buf - oLeft);
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // A character the code page lacks (or a lone surrogate): '?', as Windows does.
      out.push_back('?');
      // A high surrogate takes the following unit with it, so U+1F600 gives one '?' for its 4
      // bytes, not two.
      const bool pair = inLeft >= 4 && (reinterpret_cast<char16_t*>(in)[0] & 0xFC00) == 0xD800;
      const size_t skip = pair ? 4 : 2;
      in += skip;
      inLeft -= skip;
    }
  }
  return out;
}

}  // namespace setup
