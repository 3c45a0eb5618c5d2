/*
 * Maps case with the Windows locale rules, in place on a copy, so the length stays the same.
 */
#include <windows.h>

#include "platform/text.h"

namespace setup {

std::u16string AnsiUpperCase(std::u16string_view text) {
  std::u16string out(text);
  // The length is passed explicitly, so embedded zeros don't end the mapping.
  if (!out.empty()) ::CharUpperBuffW(reinterpret_cast<wchar_t*>(out.data()), static_cast<DWORD>(out.size()));
  return out;
}

std::u16string AnsiLowerCase(std::u16string_view text) {
  std::u16string out(text);
  if (!out.empty()) ::CharLowerBuffW(reinterpret_cast<wchar_t*>(out.data()), static_cast<DWORD>(out.size()));
  return out;
}

}  // namespace setup
