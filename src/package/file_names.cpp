/*
 * Decides whether a file name, or each component of a path, is one Windows accepts, and gives the
 * reason when it is not. The byte and UTF-16 entry points run the same templates, so both kinds of
 * text are held to the same rules. A path is split at either slash and its components are checked
 * from left to right; the first fault found is the answer, which NameFaultText can put into words.
 */
#include "package/file_names.h"

#include <string>
#include <type_traits>

namespace setup {
namespace {

constexpr std::string_view kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};

template <typename Char>
char UpperAscii(Char c) {
  // Needs IsAscii to have passed first: the cast to char would cut U+0143 down to 0x43, a false
  // 'C'.
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c);
}

template <typename Char>
bool IsAscii(Char c) {
  return static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c)) < 0x80;
}

// `text` equals `upper` (ASCII capitals, digits and '$') in any letter case.
template <typename Char>
bool EqualsIgnoringCase(std::basic_string_view<Char> text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (!IsAscii(text[i]) || UpperAscii(text[i]) != upper[i]) return false;
  return true;
}

// `base` (the component up to its first dot, trailing blanks dropped) against the device names.
template <typename Char>
bool IsDeviceBase(std::basic_string_view<Char> base) {
  for (std::string_view device : kDevices)
    if (EqualsIgnoringCase(base, device)) return true;
  // COM1-COM9 and LPT1-LPT9: exactly one digit 1-9 ("COM10", "COM0" are ordinary names).
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  return EqualsIgnoringCase(base.substr(0, 3), "COM") || EqualsIgnoringCase(base.substr(0, 3), "LPT");
}

template <typename Char>
NameFault CheckComponent(std::basic_string_view<Char> component) {
  if (component.empty()) return NameFault::None;
  for (Char c : component) {
    // Unsigned, so that a byte such as 0xE9, negative where char is signed, counts as 233 and not
    // as a control character.
    const auto u = static_cast<unsigned>(static_cast<std::make_unsigned_t<Char>>(c));
    if (u < 0x20 || c == '<' || c == '>' || c == ':' || c == '"' || c == '|' || c == '?' || c == '*')
      return NameFault::ForbiddenCharacter;
  }
  // Without a dot, find gives npos and the whole component is the base. "nul .txt" gives "nul ",
  // then "nul", which is a device despite its extension.
  std::basic_string_view<Char> base = component.substr(0, component.find(Char('.')));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  if (IsDeviceBase(base)) return NameFault::DeviceName;
  // "." and ".." are the folder itself and its parent, not names (NameStaysInside judges them).
  const bool selfOrParent = component.size() <= 2 && component.find_first_not_of(Char('.')) == component.npos;
  // The device check comes first, so "CON." is reported as a device name. Three dots are too long
  // for the exception and fail here.
  if (!selfOrParent && (component.back() == '.' || component.back() == ' '))
    return NameFault::EndsInDotOrBlank;
  return NameFault::None;
}

template <typename Char>
NameFault CheckComponents(std::basic_string_view<Char> name) {
  size_t start = 0;
  // With "a\", start reaches 2, the size, and the last component is empty, which passes, as do
  // doubled slashes.
  while (start <= name.size()) {
    size_t end = start;
    while (end < name.size() && name[end] != '\\' && name[end] != '/') ++end;
    if (const NameFault fault = CheckComponent(name.substr(start, end - start)); fault != NameFault::None) return fault;
    start = end + 1;
  }
  return NameFault::None;
}

}  // namespace

NameFault CheckNameComponent(std::string_view component) { return CheckComponent(component); }
NameFault CheckNameComponent(std::u16string_view component) { return CheckComponent(component); }
NameFault CheckNameComponents(std::string_view name) { return CheckComponents(name); }
NameFault CheckNameComponents(std::u16string_view name) { return CheckComponents(name); }

const char* NameFaultText(NameFault fault) {
  switch (fault) {
    case NameFault::None: break;
    case NameFault::DeviceName: return "a device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$)";
    case NameFault::EndsInDotOrBlank: return "a component ending in a dot or a blank";
    case NameFault::ForbiddenCharacter: return "a character Windows refuses in names (< > : \" | ? * or a control character)";
  }
  return "an acceptable name";
}

}  // namespace setup
