// Registry seam: the ANSI registry calls the setup makes, addressed by root and sub-key path.
//
// SystemRegistry() is the real registry on Windows. On the host it is an in-memory registry
// (HostRegistry) that tests inspect and can make refuse a key or a value; it answers with the
// codes the registry gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os_result.h"

namespace setup {

enum class RegRoot { ClassesRoot, CurrentConfig, CurrentUser, Users, LocalMachine };

// The full name of a root ("HKEY_LOCAL_MACHINE", ...), as the manifest and the install record
// write it.
constexpr const char16_t* RegRootName(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot: return u"HKEY_CLASSES_ROOT";
    case RegRoot::CurrentConfig: return u"HKEY_CURRENT_CONFIG";
    case RegRoot::CurrentUser: return u"HKEY_CURRENT_USER";
    case RegRoot::Users: return u"HKEY_USERS";
    case RegRoot::LocalMachine: break;
  }
  return u"HKEY_LOCAL_MACHINE";
}

// Registry value types, with the Win32 numbers.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegQword = 11;

struct RegValue {
  uint32_t type = 0;
  std::string data;  // the stored bytes
};

// ERROR_CALL_NOT_IMPLEMENTED: the answer of a registry that does not provide an operation.
constexpr uint32_t kErrorCallNotImplemented = 120;

// The names directly inside a key, each once, in the order the registry enumerates them.
struct RegKeyContents {
  std::vector<std::string> subKeys;
  std::vector<std::string> values;
  bool Empty() const { return subKeys.empty() && values.empty(); }
};

class IRegistry {
 public:
  virtual ~IRegistry() = default;
  // RegCreateKeyA: opens the key, creating it and missing parents; closes it again.
  virtual OsResult CreateKey(RegRoot root, const std::string& subKey) = 0;
  // RegCreateKeyA + RegSetValueExA + RegCloseKey. Fails with the status of the first call that
  // failed: the key cannot be created or opened, or the value cannot be set.
  virtual OsResult SetValue(RegRoot root, const std::string& subKey, const std::string& name, uint32_t type,
                            const std::string& data) = 0;
  // RegOpenKeyExA(KEY_READ) + RegQueryValueExA. ERROR_FILE_NOT_FOUND when the key or the value is
  // missing.
  virtual OsValue<RegValue> QueryValue(RegRoot root, const std::string& subKey, const std::string& name) = 0;

  // The reading and removing side, which the uninstaller and the install record use. A registry
  // that only stands in for writes may leave them out: each then answers
  // ERROR_CALL_NOT_IMPLEMENTED, and its callers treat a key they cannot look at as one that was
  // there before (never as the product's).
  //
  // RegOpenKeyExA(KEY_READ) + RegCloseKey: success when the key exists and opens;
  // ERROR_FILE_NOT_FOUND when it does not; ERROR_ACCESS_DENIED when it exists but may not be read.
  virtual OsResult OpenKey(RegRoot, const std::string&) { return FailedWith(kErrorCallNotImplemented); }
  // RegOpenKeyExA(KEY_READ) + RegEnumKeyExA + RegEnumValueA: what the key holds.
  virtual OsValue<RegKeyContents> ListKey(RegRoot, const std::string&) { return FailedWith(kErrorCallNotImplemented); }
  // RegOpenKeyExA(KEY_SET_VALUE) + RegDeleteValueA. ERROR_FILE_NOT_FOUND when the key or the
  // value is missing.
  virtual OsResult DeleteValue(RegRoot, const std::string&, const std::string&) {
    return FailedWith(kErrorCallNotImplemented);
  }
  // RegDeleteKeyA: the key with its values, only when it holds no sub-key (never recursive;
  // ERROR_ACCESS_DENIED then, as Windows answers). ERROR_FILE_NOT_FOUND when it is missing.
  virtual OsResult DeleteKey(RegRoot, const std::string&) { return FailedWith(kErrorCallNotImplemented); }
};

IRegistry& SystemRegistry();

// True when the key exists and opens for reading (IRegistry::OpenKey succeeds).
inline bool KeyExists(IRegistry& registry, RegRoot root, const std::string& subKey) {
  return registry.OpenKey(root, subKey).ok();
}

// True when the key holds neither sub-keys nor values (IRegistry::ListKey); ListKey's failure
// when it cannot be listed (ERROR_FILE_NOT_FOUND when it is missing).
inline OsValue<bool> KeyIsEmpty(IRegistry& registry, RegRoot root, const std::string& subKey) {
  const OsValue<RegKeyContents> contents = registry.ListKey(root, subKey);
  if (!contents) return contents.error();
  return contents->Empty();
}

}  // namespace setup
