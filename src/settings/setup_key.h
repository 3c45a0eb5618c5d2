// The product's setup key under HKEY_LOCAL_MACHINE, "SOFTWARE\Corbelwick\Setup": the registration
// writes the install time, versions and ids there, the package's commands record the install
// folder there, and the environment check reads that folder back.
#pragma once

#include <array>
#include <cstddef>

namespace setup {

// The key as ANSI text, for the registry seam's queries.
inline constexpr char kSetupKeyAnsi[] = "SOFTWARE\\Corbelwick\\Setup";
// The value that holds the install folder (with its trailing backslash).
inline constexpr char kInstallPathValue[] = "InstallPath";

namespace detail {
// ASCII text widened unit by unit; a byte above 0x7F does not compile.
template <size_t N>
constexpr std::array<char16_t, N> WidenAscii(const char (&text)[N]) {
  std::array<char16_t, N> wide{};
  for (size_t i = 0; i < N; ++i) {
    if (static_cast<unsigned char>(text[i]) > 0x7F) throw "not ASCII";
    wide[i] = static_cast<char16_t>(text[i]);
  }
  return wide;
}
}  // namespace detail

// The same key as UTF-16 text (NUL-terminated), for the registry writer.
inline constexpr std::array<char16_t, sizeof kSetupKeyAnsi> kSetupKey = detail::WidenAscii(kSetupKeyAnsi);

}  // namespace setup
