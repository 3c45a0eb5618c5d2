/*
 * Carries out registry operations with the ANSI Win32 calls. Apart from DeleteKey, each method
 * opens or creates its own key from root and sub-key, works on it and lets the local UniqueRegKey
 * close it, so no handle or state passes from one call to the next. Writing creates a missing key,
 * while reading and deleting never do. Win32 status codes leave through FromStatus.
 */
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
    // Opens the key or creates it with its missing parents, so a value can be set without an
    // earlier CreateKey.
    const OsResult created = FromStatus(::RegCreateKeyA(RootHandle(root), subKey.c_str(), key.Put()));
    if (!created) return created;
    // The byte count comes from the string's size, so zero bytes inside binary data are written
    // too.
    return FromStatus(::RegSetValueExA(key.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                       static_cast<DWORD>(data.size())));
  }

  OsValue<RegValue> QueryValue(RegRoot root, const std::string& subKey, const std::string& name) override {
    UniqueRegKey key;
    const OsResult opened = FromStatus(::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_READ, key.Put()));
    if (!opened) return opened;
    DWORD type = 0;
    DWORD size = 0;
    // With no data buffer this call only reports type and size; a missing value gives an error
    // that skips the loop.
    LSTATUS status = ::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, nullptr, &size);
    // The value may grow between the two calls: retry with the size the last call reported.
    std::vector<BYTE> buf;
    // If 10 bytes were reported and the value has grown to 14, the read gives ERROR_MORE_DATA with
    // got = 14, and the next round uses 14 bytes.
    while (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
      buf.resize(size);
      DWORD got = size;
      status = ::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, buf.empty() ? nullptr : buf.data(), &got);
      if (status == ERROR_SUCCESS) {
        // Takes got bytes rather than the whole buffer, because the value may have shrunk since
        // its size was read.
        return RegValue{type, std::string(reinterpret_cast<const char*>(buf.data()), got)};
      }
      size = got;
    }
    return FromStatus(status);
  }

  OsResult OpenKey(RegRoot root, const std::string& subKey) override {
    UniqueRegKey key;
    // The handle closes on return; the result only tells whether the key can be opened for
    // reading.
    return FromStatus(::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_READ, key.Put()));
  }

  OsValue<RegKeyContents> ListKey(RegRoot root, const std::string& subKey) override {
    UniqueRegKey key;
    const OsResult opened = FromStatus(::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_READ, key.Put()));
    if (!opened) return opened;
    RegKeyContents contents;
    // Names are at most 255 (keys) and 16383 (values) characters; the buffer fits both.
    std::vector<char> name(16384);
    for (DWORD i = 0;; ++i) {
      // Reset in each round, since the call replaces the capacity with the length of the name it
      // found.
      DWORD size = static_cast<DWORD>(name.size());
      const LSTATUS status = ::RegEnumKeyExA(key.Get(), i, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) break;
      // A failure midway drops the names gathered so far, so a caller never gets a partial list.
      if (status != ERROR_SUCCESS) return FromStatus(status);
      contents.subKeys.emplace_back(name.data(), size);
    }
    for (DWORD i = 0;; ++i) {
      DWORD size = static_cast<DWORD>(name.size());
      const LSTATUS status = ::RegEnumValueA(key.Get(), i, name.data(), &size, nullptr, nullptr, nullptr, nullptr);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS) return FromStatus(status);
      // Only names are collected; the key's unnamed value appears as an empty string.
      contents.values.emplace_back(name.data(), size);
    }
    return contents;
  }

  OsResult DeleteValue(RegRoot root, const std::string& subKey, const std::string& name) override {
    UniqueRegKey key;
    // Asks for no more than the right that deleting a value needs.
    const OsResult opened = FromStatus(::RegOpenKeyExA(RootHandle(root), subKey.c_str(), 0, KEY_SET_VALUE, key.Put()));
    if (!opened) return opened;
    return FromStatus(::RegDeleteValueA(key.Get(), name.c_str()));
  }

  OsResult DeleteKey(RegRoot root, const std::string& subKey) override {
    // RegDeleteKeyA removes a key with its values but fails while sub-keys remain, so callers must
    // delete those first.
    return FromStatus(::RegDeleteKeyA(RootHandle(root), subKey.c_str()));
  }
};

}  // namespace

IRegistry& SystemRegistry() {
  static Win32Registry registry;
  return registry;
}

}  // namespace setup
