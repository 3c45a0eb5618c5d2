// Text conversion at the edges: UTF-16 inside, ANSI code-page bytes outside.
//
// On Windows the ANSI code page is the system's (GetACP) and conversion goes through
// MultiByteToWideChar/WideCharToMultiByte. On the host it is a process setting, 936 (Simplified
// Chinese, GBK) by default, converted with iconv. Characters that the target code page lacks
// become '?', as WideCharToMultiByte's default character does; invalid input bytes become U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace setup {

constexpr unsigned kCodePageUtf8 = 65001;
constexpr unsigned kCodePageGbk = 936;

// The system ANSI code page.
unsigned AnsiCodePage();
// Host builds only: changes what AnsiCodePage() returns (tests, packtool --codepage).
// On Windows it does nothing: the system decides.
void SetHostAnsiCodePage(unsigned codePage);

std::u16string FromCodePage(unsigned codePage, std::string_view bytes);
std::string ToCodePage(unsigned codePage, std::u16string_view text);

inline std::u16string FromAnsi(std::string_view bytes) { return FromCodePage(AnsiCodePage(), bytes); }
inline std::string ToAnsi(std::u16string_view text) { return ToCodePage(AnsiCodePage(), text); }

// UTF-8 <-> UTF-16 without any platform service (used by both builds).
std::u16string FromUtf8(std::string_view bytes);
std::string ToUtf8(std::u16string_view text);

}  // namespace setup
