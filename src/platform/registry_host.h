// The host's registry: an in-memory tree. SystemRegistry() returns one in native builds; tests
// make their own.
//
// Key paths and value names are ANSI bytes, matched without regard to ASCII letter case, as the
// registry does. Tests inspect what was written and can make one key or one value refuse.
// Not thread-safe: the registry is used from the main thread only.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace setup {

class HostRegistry final : public IRegistry {
 public:
  // A sub-key with a leading backslash is refused with ERROR_BAD_PATHNAME, as RegCreateKeyA
  // refuses it; a trailing one is ignored. The empty sub-key is the root itself. A refused key or
  // value (below) fails with ERROR_ACCESS_DENIED; a missing one reads as ERROR_FILE_NOT_FOUND.
  OsResult CreateKey(RegRoot root, const std::string& subKey) override;
  OsResult SetValue(RegRoot root, const std::string& subKey, const std::string& name, uint32_t type,
                    const std::string& data) override;
  OsValue<RegValue> QueryValue(RegRoot root, const std::string& subKey, const std::string& name) override;
  // A refused key (below) opens and lists with ERROR_ACCESS_DENIED and is not deleted; a refused
  // value is not deleted either. Sub-keys are listed in lower-case order, values in write order.
  OsResult OpenKey(RegRoot root, const std::string& subKey) override;
  OsValue<RegKeyContents> ListKey(RegRoot root, const std::string& subKey) override;
  OsResult DeleteValue(RegRoot root, const std::string& subKey, const std::string& name) override;
  OsResult DeleteKey(RegRoot root, const std::string& subKey) override;

  bool KeyExists(RegRoot root, const std::string& subKey) const;
  // Every key under the root, spelled as first created, in lower-case order.
  std::vector<std::string> Keys(RegRoot root) const;
  // Value names of a key, in the order they were first written.
  std::vector<std::string> ValueNames(RegRoot root, const std::string& subKey) const;

  // Creating or opening this key, or any key below it, fails from now on (no rights).
  void RefuseKey(RegRoot root, const std::string& subKey);
  // Setting this value fails from now on; the key itself still opens.
  void RefuseValue(RegRoot root, const std::string& subKey, const std::string& name);
  // Forgets every key, value and refusal.
  void Clear();

 private:
  using KeyId = std::pair<RegRoot, std::string>;  // root and lower-cased normalised path
  struct Key {
    std::string spelling;                                  // the path as first created
    std::vector<std::pair<std::string, RegValue>> values;  // original name spelling, in write order
  };

  static std::optional<std::string> Normalise(const std::string& subKey);
  bool Refused(RegRoot root, const std::string& path) const;
  bool HasSubKeys(RegRoot root, const std::string& path) const;
  // The key, created with its parents; null with `failure` set when it cannot be.
  Key* Create(RegRoot root, const std::string& subKey, OsResult& failure);

  std::map<KeyId, Key> keys_;
  std::set<KeyId> refusedKeys_;
  std::set<std::pair<KeyId, std::string>> refusedValues_;
};

}  // namespace setup
