#include "settings/key_meaning.h"

#include <algorithm>
#include <vector>

#include "platform/paths.h"
#include "platform/text.h"

namespace setup {
namespace {

bool Same(std::u16string_view a, std::u16string_view b) { return SameTextIgnoreCase(a, b); }

// Below SOFTWARE (or its 32-bit view): keys that every program or Windows shares.
constexpr std::u16string_view kSharedBelowSoftware[] = {u"Microsoft", u"Classes", u"Policies", u"Clients",
                                                        u"RegisteredApplications", u"ODBC"};

// A key below the machine's root or a user's root, as its components after that root.
bool SharedInHive(const std::vector<std::u16string_view>& parts) {
  if (parts.size() < 2) return true;                 // the root and its direct children
  if (!Same(parts[0], u"SOFTWARE")) return true;     // SYSTEM, HARDWARE, Environment, Control Panel, ...
  size_t vendor = 1;
  if (Same(parts[1], u"Wow6432Node")) {
    if (parts.size() < 3) return true;               // the 32-bit view itself
    vendor = 2;
  }
  return std::any_of(std::begin(kSharedBelowSoftware), std::end(kSharedBelowSoftware),
                     [&](std::u16string_view shared) { return Same(parts[vendor], shared); });
}

// The same rule for keys the record names as the product's: only the shared key itself and its
// direct children are Windows'.
bool NeverRemovedInHive(const std::vector<std::u16string_view>& parts) {
  if (parts.size() < 2 || !Same(parts[0], u"SOFTWARE")) return true;
  size_t vendor = 1;
  if (Same(parts[1], u"Wow6432Node")) {
    if (parts.size() < 3) return true;
    vendor = 2;
  }
  const bool shared = std::any_of(std::begin(kSharedBelowSoftware), std::end(kSharedBelowSoftware),
                                  [&](std::u16string_view name) { return Same(parts[vendor], name); });
  return shared && parts.size() <= vendor + 2;
}

bool EndsWithIgnoreCase(std::u16string_view text, std::u16string_view end) {
  return text.size() >= end.size() && Same(text.substr(text.size() - end.size()), end);
}

}  // namespace

std::optional<RegRoot> RegRootFromAnyName(std::u16string_view name) {
  static constexpr struct {
    std::u16string_view full, alias;
    RegRoot root;
  } kRoots[] = {
      {u"HKEY_LOCAL_MACHINE", u"HKLM", RegRoot::LocalMachine}, {u"HKEY_CURRENT_USER", u"HKCU", RegRoot::CurrentUser},
      {u"HKEY_CLASSES_ROOT", u"HKCR", RegRoot::ClassesRoot},   {u"HKEY_USERS", u"HKU", RegRoot::Users},
      {u"HKEY_CURRENT_CONFIG", u"HKCC", RegRoot::CurrentConfig},
  };
  for (const auto& r : kRoots) {
    if (Same(name, r.full) || Same(name, r.alias)) return r.root;
  }
  return std::nullopt;
}

bool IsSharedKey(RegRoot root, std::u16string_view subKey) {
  std::vector<std::u16string_view> parts = PathComponents(subKey);
  switch (root) {
    case RegRoot::ClassesRoot:
    case RegRoot::CurrentConfig:
      return true;
    case RegRoot::LocalMachine:
    case RegRoot::CurrentUser:
      return SharedInHive(parts);
    case RegRoot::Users:
      if (parts.empty()) return true;
      if (EndsWithIgnoreCase(parts[0], u"_Classes")) return true;  // a user's classes: HKEY_CLASSES_ROOT's half
      parts.erase(parts.begin());                                   // <SID> or .DEFAULT: a user's root
      return SharedInHive(parts);
  }
  return true;
}

bool IsNeverRemovedKey(RegRoot root, std::u16string_view subKey) {
  std::vector<std::u16string_view> parts = PathComponents(subKey);
  switch (root) {
    case RegRoot::CurrentConfig:
      return true;
    case RegRoot::ClassesRoot:
      return parts.size() < 2;
    case RegRoot::LocalMachine:
    case RegRoot::CurrentUser:
      return NeverRemovedInHive(parts);
    case RegRoot::Users:
      if (parts.size() < 2) return true;
      if (EndsWithIgnoreCase(parts[0], u"_Classes")) return parts.size() < 3;
      parts.erase(parts.begin());
      return NeverRemovedInHive(parts);
  }
  return true;
}

bool IsSharedKeyText(std::u16string_view keyText) {
  const size_t slash = std::min(keyText.find(u'\\'), keyText.size());
  const std::optional<RegRoot> root = RegRootFromAnyName(keyText.substr(0, slash));
  if (!root) return true;
  return IsSharedKey(*root, slash < keyText.size() ? keyText.substr(slash + 1) : std::u16string_view());
}

}  // namespace setup
