// Names that Windows file systems will not take, judged one path component at a time. The same
// rule serves the archive's record names (ANSI bytes, package/archive.h) and the install folder
// (UTF-16, run/install_rules.h), so a package and a folder are refused for the same reasons.
//
// A component is refused when:
//   - it names a device, with or without an extension, in any letter case: CON, PRN, AUX, NUL,
//     COM1-COM9, LPT1-LPT9, CONIN$, CONOUT$ ("aux.txt", "Con .log" and "nul.tar.gz" all open
//     the device; "COM10" and "auxiliary.txt" are ordinary names);
//   - it ends in a dot or a blank (Windows drops them, so "trail." and "trail " become one file
//     "trail" that no recorded name matches; "." and ".." are left to NameStaysInside);
//   - it holds one of < > : " | ? * or a control character (1-31).
//
// On ANSI bytes the rule reads single bytes: every byte it looks for lies below 0x40 except the
// letters of the device names and '|' (0x7C). A DBCS trail byte is never below 0x40, so the
// characters and the dots and blanks are found exactly; a trail byte '|' or a trail byte '\\'
// (which splits a component early) can only refuse a name that would have been taken, never let
// through one that is refused.
#pragma once

#include <string_view>

namespace setup {

enum class NameFault {
  None,
  DeviceName,          // CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$, with or without extension
  EndsInDotOrBlank,    // Windows drops the trailing dots and blanks
  ForbiddenCharacter,  // < > : " | ? * or a control character
};

// One component (no separators inside).
NameFault CheckNameComponent(std::string_view component);
NameFault CheckNameComponent(std::u16string_view component);

// Every component of `name`, split at '\\' and '/' (Windows reads both as separators); the first
// fault found. Empty components (a leading separator, two in a row) are not judged here.
NameFault CheckNameComponents(std::string_view name);
NameFault CheckNameComponents(std::u16string_view name);

// Short English reason, for tools: "a device name", "a name ending in a dot or a blank", ...
const char* NameFaultText(NameFault fault);

}  // namespace setup
