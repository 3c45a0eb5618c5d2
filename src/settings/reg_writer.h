// The one registry writer: every registry write of the setup goes through WriteRegValue, with
// all arguments as text (root name, sub-key, value name, type name, data).
#pragma once

#include <string>

#include "platform/registry.h"

namespace setup {

struct TRegInfo {
  std::u16string sRootKey;
  std::u16string sSubKey;
  std::u16string sValueName;
  std::u16string sValueType;
  std::u16string sValueData;
};

// Root by exact name ("HKEY_CLASSES_ROOT", "HKEY_CURRENT_CONFIG", "HKEY_CURRENT_USER",
// "HKEY_USERS"); anything else is HKEY_LOCAL_MACHINE.
RegRoot RegRootFromName(const std::u16string& rootName);

// Creates the key (always, whatever the type) and writes the value when a name is given.
// Success when the key exists and, if a value was to be written, it was written; else the
// registry's code for the key or the value. A type name other than "REG_SZ", "REG_DWORD",
// "REG_QWORD" writes no value and fails with ERROR_INVALID_PARAMETER; a REG_DWORD text that is not
// an integer writes none and fails with ERROR_INVALID_DATA.
OsResult WriteRegValue(const std::u16string& rootName, const std::u16string& subKey, const std::u16string& valueName,
                       const std::u16string& typeName, const std::u16string& data, IRegistry& registry);

}  // namespace setup
