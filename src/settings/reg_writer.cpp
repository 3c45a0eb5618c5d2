#include "settings/reg_writer.h"

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/codepage.h"
#include "settings/int_parse.h"

namespace setup {
namespace {

template <typename T>
std::string LittleEndian(T value) {
  std::string bytes;
  auto u = static_cast<std::make_unsigned_t<T>>(value);
  for (size_t i = 0; i < sizeof(T); ++i) {
    bytes.push_back(static_cast<char>(u & 0xFF));
    u >>= 8;
  }
  return bytes;
}

struct TypedData {
  uint32_t type;
  std::string bytes;
};

// Type and stored bytes for a type name; ERROR_INVALID_PARAMETER for an unknown type name,
// ERROR_INVALID_DATA for a REG_DWORD text that is not an integer.
OsValue<TypedData> ConvertData(const std::u16string& typeName, const std::u16string& data) {
  if (typeName == u"REG_SZ") {
    std::string bytes = ToAnsi(data);
    bytes.push_back('\0');  // the byte count given to the registry includes the terminator
    return TypedData{kRegSz, std::move(bytes)};
  }
  if (typeName == u"REG_DWORD") {
    // An invalid integer writes nothing rather than abandoning the caller's install step.
    const auto value = StrToInt32(data);
    if (!value) return FailedWith(kErrorInvalidData);
    return TypedData{kRegDword, LittleEndian(*value)};
  }
  if (typeName == u"REG_QWORD") return TypedData{kRegQword, LittleEndian(StrToInt64Def(data, 0))};
  return FailedWith(kErrorInvalidParameter);
}

}  // namespace

RegRoot RegRootFromName(const std::u16string& rootName) {
  if (rootName == u"HKEY_CLASSES_ROOT") return RegRoot::ClassesRoot;
  if (rootName == u"HKEY_CURRENT_CONFIG") return RegRoot::CurrentConfig;
  if (rootName == u"HKEY_CURRENT_USER") return RegRoot::CurrentUser;
  if (rootName == u"HKEY_USERS") return RegRoot::Users;
  return RegRoot::LocalMachine;
}

OsResult WriteRegValue(const std::u16string& rootName, const std::u16string& subKey, const std::u16string& valueName,
                       const std::u16string& typeName, const std::u16string& data, IRegistry& registry) {
  const RegRoot root = RegRootFromName(rootName);
  const std::string ansiSubKey = ToAnsi(subKey);
  // The key is created first, whatever the type name: it stays even when no value is written.
  const OsResult created = registry.CreateKey(root, ansiSubKey);
  if (!created) return created;
  if (valueName.empty()) return kOsSuccess;
  const std::string ansiName = ToAnsi(valueName);
  const auto converted = ConvertData(typeName, data);
  if (!converted) return converted.error();
  return registry.SetValue(root, ansiSubKey, ansiName, converted->type, converted->bytes);
}

}  // namespace setup
