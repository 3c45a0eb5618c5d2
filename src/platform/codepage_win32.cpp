/*
 * Converts between code-page bytes and UTF-16 through the Windows API, measuring each result with
 * a first call and filling it with a second.
 */
#include <windows.h>

#include "platform/codepage.h"

namespace setup {

unsigned AnsiCodePage() { return ::GetACP(); }
void SetHostAnsiCodePage(unsigned) {}

std::u16string FromCodePage(unsigned codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  // A null buffer of size 0 asks only for the length. The input length is passed explicitly, so n
  // counts no terminator.
  const int n = ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return {};
  std::u16string out(static_cast<size_t>(n), u'\0');
  ::MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
  return out;
}

std::string ToCodePage(unsigned codePage, std::u16string_view text) {
  if (text.empty()) return {};
  auto w = reinterpret_cast<const wchar_t*>(text.data());
  const int n = ::WideCharToMultiByte(codePage, 0, w, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  ::WideCharToMultiByte(codePage, 0, w, static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace setup
