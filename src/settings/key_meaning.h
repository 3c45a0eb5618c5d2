// Which registry keys are shared by meaning: keys that Windows or every program uses, which an
// uninstall never deletes as keys, however the manifest or the install record spells them (only
// the product's own values in them go).
//
// The rules work on what a key is, not on how it is written:
// - roots by any of their names (HKEY_LOCAL_MACHINE or HKLM, HKEY_CURRENT_USER or HKCU,
//   HKEY_CLASSES_ROOT or HKCR, HKEY_USERS or HKU, HKEY_CURRENT_CONFIG or HKCC), in any letter case,
//   and every component in any letter case, with doubled or trailing backslashes ignored;
// - HKEY_CLASSES_ROOT is the merge of SOFTWARE\Classes of the machine and of the user, so all of
//   it is shared, as is HKEY_USERS\<SID>_Classes (a user's own classes);
// - HKEY_USERS\<SID> and HKEY_USERS\.DEFAULT are a user's root, as HKEY_CURRENT_USER is;
// - SOFTWARE\Wow6432Node is the 32-bit view of SOFTWARE and follows its rules.
// Shared (IsSharedKey): the roots and a user's root; their direct children; in the machine's and a
// user's root everything outside SOFTWARE (SYSTEM, HARDWARE, Environment, Control Panel, ...);
// below SOFTWARE (or its 32-bit view) the view itself and everything under Microsoft, Classes,
// Policies, Clients, RegisteredApplications and ODBC; all of HKEY_CLASSES_ROOT and
// HKEY_CURRENT_CONFIG (which is a view into SYSTEM). What remains is a vendor's key below SOFTWARE
// (SOFTWARE\Corbelwick\...). Without an install record, that is what an uninstall may delete.
//
// Never removed (IsNeverRemovedKey), even when the install record says the product created it: the
// roots and a user's root with their direct children; everything outside SOFTWARE; SOFTWARE and its
// 32-bit view; the shared keys just below SOFTWARE (Microsoft, Classes, ...) and their direct
// children; all of HKEY_CURRENT_CONFIG; the direct children of HKEY_CLASSES_ROOT (file types,
// CLSID, ...). Below those, a key the product created (a verb of a file type, its own class) is
// the product's.
#pragma once

#include <optional>
#include <string_view>

#include "platform/registry.h"

namespace setup {

// A root by any of its names (above), in any letter case; nothing for any other text.
std::optional<RegRoot> RegRootFromAnyName(std::u16string_view name);

// True when the key under `root` is shared by meaning (never deleted as a key).
bool IsSharedKey(RegRoot root, std::u16string_view subKey);

// True when the key is never removed as a key, whatever the install record says (above).
bool IsNeverRemovedKey(RegRoot root, std::u16string_view subKey);

// The same for a whole key text "ROOT\sub\key" with the root by any name; a text whose root is
// none of them is shared (nothing may be deleted on a guess).
bool IsSharedKeyText(std::u16string_view keyText);

}  // namespace setup
