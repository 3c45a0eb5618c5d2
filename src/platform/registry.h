// Registry seam: the ANSI registry calls the setup makes, addressed by root and sub-key path.
//
// SystemRegistry() is the real registry on Windows. On the host it is an in-memory registry
// (HostRegistry) that tests inspect and can make refuse a key or a value; it answers with the
// codes the registry gives.
#pragma once

#include <cstdint>
#include <string>

#include "platform/os_result.h"

namespace setup {

enum class RegRoot { ClassesRoot, CurrentConfig, CurrentUser, Users, LocalMachine };

// Registry value types, with the Win32 numbers.
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegQword = 11;

struct RegValue {
  uint32_t type = 0;
  std::string data;  // the stored bytes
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
};

IRegistry& SystemRegistry();

}  // namespace setup
