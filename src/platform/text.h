// Small text helpers over UTF-16 with the platform's rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace setup {

// Locale-aware case mapping (Windows: CharUpperBuffW/CharLowerBuffW). The host maps ASCII and
// Latin-1 letters, which is all the host-side tests and packtool need.
std::u16string AnsiUpperCase(std::u16string_view text);
std::u16string AnsiLowerCase(std::u16string_view text);
bool SameTextIgnoreCase(std::u16string_view a, std::u16string_view b);

// Removes every character up to and including the blank (U+0000..U+0020) at both ends.
std::u16string Trim(std::u16string_view text);

// Decimal text of a number.
std::u16string IntToText(int64_t value);

// The message of the exception being handled, for a message box: what() of a std::exception as
// UTF-8, empty for any other exception or outside a handler. Never throws.
std::u16string CurrentExceptionText() noexcept;

// Literal helper: u16 text from an ASCII/UTF-8 literal.
inline std::u16string U16(std::string_view utf8);

// Windows: view UTF-16 text as wchar_t for Win32 calls (wchar_t is 16 bits there).
#ifdef _WIN32
inline const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline std::u16string FromW(const wchar_t* s) { return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string(); }
#endif

}  // namespace setup

#include "platform/codepage.h"
inline std::u16string setup::U16(std::string_view utf8) { return FromUtf8(utf8); }
