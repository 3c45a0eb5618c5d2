#include <windows.h>

#include <vector>

#include "platform/registry.h"
#include "platform/registry_root_win32.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class Win32Registry final : public IRegistry {
 public:
  OsResult CreateKey(RegRoot root, const std::string& subKey) override {
    UniqueRegKey key;
    return FromStatus(::RegCreateKeyA(RootHandle(root), subKey.c_str(), key.Put()));
  }

  OsResult SetValue(RegRoot root, const std::string& subKey, const std::string& name, uint32_t type,
                    const std::string& data) override {
    UniqueRegKey key;
    const OsResult created = FromStatus(::RegCreateKeyA(RootHandle(root), subKey.c_str(), key.Put()));
    if (!created) return created;
    return FromStatus(::RegSetValueExA(key.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                       static_cast<DWORD>(data.size())));
  }

  OsValue<RegValue> QueryValue(RegRoot root, const std::string& subKey, const std::string& name) override {
    UniqueRegKey key;
    const OsResult opened = FromStatus(::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_READ, key.Put()));
    if (!opened) return opened;
    DWORD type = 0;
    DWORD size = 0;
    LSTATUS status = ::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between the two calls: retry with the size the last call reported.
    std::vector<BYTE> buf;
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
      buf.resize(size);
      DWORD got = size;
      status = ::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, buf.empty() ? nullptr : buf.data(), &got);
      if (status == ERROR_SUCCESS) {
        return RegValue{type, std::string(reinterpret_cast<const char*>(buf.data()), got)};
      }
      size = got;
    }
    return FromStatus(status);
  }
};

}  // namespace

IRegistry& SystemRegistry() {
  static Win32Registry registry;
  return registry;
}

}  // namespace setup
