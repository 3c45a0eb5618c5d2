/*
 * Imitates a registry in memory: an ordered map holds one entry for each created key, addressed by
 * root and lower-case path, with the key's first spelling and its values. The registry calls
 * normalise the path, then check refusals, then look the key up, so a malformed path is reported
 * before a denied one and a denied one before a missing one. Writes go through Create, which also
 * adds the parents. Listing and the sub-key test rely on the map's order to find a key's
 * descendants in one run. Nothing here takes a lock.
 */
#include "platform/registry_host.h"

#include <algorithm>

namespace setup {
namespace {

// Folds only A to Z, whatever the locale. The length stays the same, so positions found in a
// lowered path also fit its original spelling.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

// Gives the form used as map key: "Software\Demo\" becomes "software\demo", and empty text stands
// for the root itself. A leading backslash gives nullopt, which the registry calls turn into
// kErrorBadPathname.
std::optional<std::string> HostRegistry::Normalise(const std::string& subKey) {
  if (!subKey.empty() && subKey.front() == '\\') return std::nullopt;
  std::string path = subKey;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return Lower(path);
}

bool HostRegistry::Refused(RegRoot root, const std::string& path) const {
  for (const auto& [refusedRoot, refusedPath] : refusedKeys_) {
    if (refusedRoot != root) continue;
    // A refusal covers the key and everything below it, and an empty path covers the whole root.
    // The test for a backslash keeps "a\b" from also refusing "a\bc".
    if (refusedPath.empty() || path == refusedPath ||
        (path.size() > refusedPath.size() && path.compare(0, refusedPath.size(), refusedPath) == 0 &&
         path[refusedPath.size()] == '\\')) {
      return true;
    }
  }
  return false;
}

// Returns the entry inside the map, or null with `failure` set. On success `failure` is left
// untouched, so callers pass in a fresh one.
HostRegistry::Key* HostRegistry::Create(RegRoot root, const std::string& subKey, OsResult& failure) {
  const auto path = Normalise(subKey);
  if (!path) {
    failure = FailedWith(kErrorBadPathname);
    return nullptr;
  }
  if (Refused(root, *path)) {
    failure = FailedWith(kErrorAccessDenied);
    return nullptr;
  }
  // Every missing parent is created on the way down.
  std::string spelling = subKey;
  while (!spelling.empty() && spelling.back() == '\\') spelling.pop_back();
  // For "a\b\c" this adds "a" and "a\b"; the full path follows below. try_emplace leaves an
  // existing key's spelling and values alone.
  for (size_t pos = path->find('\\'); pos != std::string::npos; pos = path->find('\\', pos + 1)) {
    keys_.try_emplace(KeyId{root, path->substr(0, pos)}, Key{spelling.substr(0, pos), {}});
  }
  return &keys_.try_emplace(KeyId{root, *path}, Key{spelling, {}}).first->second;
}

OsResult HostRegistry::CreateKey(RegRoot root, const std::string& subKey) {
  OsResult failure;
  Create(root, subKey, failure);
  return failure;
}

OsResult HostRegistry::SetValue(RegRoot root, const std::string& subKey, const std::string& name, uint32_t type,
                                const std::string& data) {
  OsResult failure;
  Key* key = Create(root, subKey, failure);
  if (!key) return failure;
  // Checked after Create, so a refused value still leaves its key behind. Normalise cannot be
  // empty here, because Create has already accepted the path.
  if (refusedValues_.count({KeyId{root, *Normalise(subKey)}, Lower(name)})) return FailedWith(kErrorAccessDenied);
  const std::string lowerName = Lower(name);
  for (auto& [storedName, value] : key->values) {
    if (Lower(storedName) == lowerName) {
      // Overwriting replaces type and data but keeps the stored name's spelling and its place in
      // the order.
      value = RegValue{type, data};
      return kOsSuccess;
    }
  }
  key->values.emplace_back(name, RegValue{type, data});
  return kOsSuccess;
}

OsValue<RegValue> HostRegistry::QueryValue(RegRoot root, const std::string& subKey, const std::string& name) {
  const auto path = Normalise(subKey);
  if (!path) return FailedWith(kErrorBadPathname);
  if (Refused(root, *path)) return FailedWith(kErrorAccessDenied);
  const auto it = keys_.find(KeyId{root, *path});
  if (it == keys_.end()) return FailedWith(kErrorFileNotFound);
  const std::string lowerName = Lower(name);
  for (const auto& [storedName, value] : it->second.values) {
    if (Lower(storedName) == lowerName) return value;
  }
  return FailedWith(kErrorFileNotFound);
}

bool HostRegistry::HasSubKeys(RegRoot root, const std::string& path) const {
  // Keys below `path` sort together, right after path + "\\" (paths are compared byte by byte).
  const std::string prefix = path.empty() ? std::string() : path + "\\";
  // Starting at the prefix with its backslash matters: a sibling such as "a\b!" sorts between
  // "a\b" and "a\b\c" and would hide the child from a search starting at the key.
  auto next = keys_.lower_bound(KeyId{root, prefix});
  if (next != keys_.end() && next->first == KeyId{root, ""}) ++next;  // the root itself
  return next != keys_.end() && next->first.first == root && next->first.second.compare(0, prefix.size(), prefix) == 0;
}

OsResult HostRegistry::OpenKey(RegRoot root, const std::string& subKey) {
  const auto path = Normalise(subKey);
  if (!path) return FailedWith(kErrorBadPathname);
  if (Refused(root, *path)) return FailedWith(kErrorAccessDenied);
  // A root exists even when the map has no entry for it.
  return path->empty() || keys_.count(KeyId{root, *path}) ? kOsSuccess : FailedWith(kErrorFileNotFound);
}

OsValue<RegKeyContents> HostRegistry::ListKey(RegRoot root, const std::string& subKey) {
  const OsResult opened = OpenKey(root, subKey);
  if (!opened) return opened;
  const std::string path = *Normalise(subKey);
  RegKeyContents contents;
  const std::string prefix = path.empty() ? std::string() : path + "\\";
  for (auto it = keys_.lower_bound(KeyId{root, prefix});
       it != keys_.end() && it->first.first == root && it->first.second.compare(0, prefix.size(), prefix) == 0; ++it) {
    // What is left after the prefix is a direct child if it holds no backslash: below "a", "a\b"
    // gives "b", while "a\b\c" gives "b\c" and is skipped. Since Create adds every parent and
    // DeleteKey refuses keys with sub-keys, each child has its own entry and is listed once.
    const std::string rest = it->first.second.substr(prefix.size());
    if (!rest.empty() && rest.find('\\') == std::string::npos) contents.subKeys.push_back(it->second.spelling.substr(prefix.size()));
  }
  if (const auto it = keys_.find(KeyId{root, path}); it != keys_.end()) {
    for (const auto& entry : it->second.values) contents.values.push_back(entry.first);
  }
  return contents;
}

OsResult HostRegistry::DeleteValue(RegRoot root, const std::string& subKey, const std::string& name) {
  const auto path = Normalise(subKey);
  if (!path) return FailedWith(kErrorBadPathname);
  // A refused value is reported as denied even when the key or the value does not exist.
  if (Refused(root, *path) || refusedValues_.count({KeyId{root, *path}, Lower(name)})) return FailedWith(kErrorAccessDenied);
  const auto it = keys_.find(KeyId{root, *path});
  if (it == keys_.end()) return FailedWith(kErrorFileNotFound);
  auto& values = it->second.values;
  const std::string lowerName = Lower(name);
  for (auto v = values.begin(); v != values.end(); ++v) {
    if (Lower(v->first) == lowerName) {
      values.erase(v);
      return kOsSuccess;
    }
  }
  return FailedWith(kErrorFileNotFound);
}

OsResult HostRegistry::DeleteKey(RegRoot root, const std::string& subKey) {
  const auto path = Normalise(subKey);
  if (!path) return FailedWith(kErrorBadPathname);
  // The root itself can never be deleted.
  if (path->empty() || Refused(root, *path)) return FailedWith(kErrorAccessDenied);
  const auto it = keys_.find(KeyId{root, *path});
  if (it == keys_.end()) return FailedWith(kErrorFileNotFound);
  // Removing a parent first would leave its descendants without an entry above them, and ListKey
  // would no longer show the way to them.
  if (HasSubKeys(root, *path)) return FailedWith(kErrorAccessDenied);
  keys_.erase(it);
  return kOsSuccess;
}

// Full paths in their first spelling, ordered by root and lower-case path rather than by creation.
std::vector<std::string> HostRegistry::Keys(RegRoot root) const {
  std::vector<std::string> names;
  for (const auto& [id, key] : keys_)
    if (id.first == root) names.push_back(key.spelling);
  return names;
}

// Ignores refusals, unlike OpenKey, so a key that is refused can still be seen to exist.
bool HostRegistry::KeyExists(RegRoot root, const std::string& subKey) const {
  const auto path = Normalise(subKey);
  return path && (path->empty() || keys_.count(KeyId{root, *path}) != 0);
}

// A malformed path or a missing key gives an empty list, the same as a key without values.
std::vector<std::string> HostRegistry::ValueNames(RegRoot root, const std::string& subKey) const {
  std::vector<std::string> names;
  const auto path = Normalise(subKey);
  if (!path) return names;
  const auto it = keys_.find(KeyId{root, *path});
  if (it == keys_.end()) return names;
  for (const auto& entry : it->second.values) names.push_back(entry.first);
  return names;
}

// Only later calls are affected: the key need not exist yet, and one that does keeps its contents.
void HostRegistry::RefuseKey(RegRoot root, const std::string& subKey) {
  refusedKeys_.insert(KeyId{root, Normalise(subKey).value_or(Lower(subKey))});
}

// Blocks SetValue and DeleteValue for this name; QueryValue does not consult this set and still
// returns a stored value.
void HostRegistry::RefuseValue(RegRoot root, const std::string& subKey, const std::string& name) {
  refusedValues_.insert({KeyId{root, Normalise(subKey).value_or(Lower(subKey))}, Lower(name)});
}

// Drops the refusals along with the keys, so none carries over to the next use.
void HostRegistry::Clear() {
  keys_.clear();
  refusedKeys_.clear();
  refusedValues_.clear();
}

// One instance serves all callers, so keys and refusals persist between them until Clear.
IRegistry& SystemRegistry() {
  static HostRegistry registry;
  return registry;
}

}  // namespace setup
