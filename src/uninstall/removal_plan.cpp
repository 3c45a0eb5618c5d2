/*
 * Decides, without deleting anything, which files, folders, registry values and keys an uninstall
 * may take. PlanRemoval first brings each listed file into one normalised spelling, finds the
 * allowed folder that bounds it and climbs from the file to that bound for folder candidates. The
 * registry part then comes from the install record when there is one, else from the manifest. Sets
 * of folded text drop duplicates on the way. The key lists are sorted and pruned at the end,
 * because that needs the finished set of listed keys.
 */
#include "uninstall/removal_plan.h"

#include <algorithm>
#include <unordered_set>

#include "actions/registration.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "session/folder_macros.h"
#include "settings/key_meaning.h"
#include "settings/setup_key.h"

namespace setup {
namespace {

// A count below parts.size() gives an ancestor: SOFTWARE, A, B with count 2 becomes SOFTWARE\A.
// The count must not exceed parts.size().
std::u16string Join(const std::vector<std::u16string_view>& parts, size_t count) {
  std::u16string text;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) text += u'\\';
    text += parts[i];
  }
  return text;
}

bool SameText(std::u16string_view a, std::u16string_view b) { return SameTextIgnoreCase(a, b); }

bool Contains(const std::vector<std::u16string>& list, std::u16string_view text) {
  return std::any_of(list.begin(), list.end(), [&](const std::u16string& s) { return SameText(s, text); });
}

// Keys are deleted one level at a time, so a sub-key has to come before its parent; keys of equal
// depth keep their order.
void SortDeepestFirst(std::vector<PlannedKey>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const PlannedKey& a, const PlannedKey& b) { return a.depth > b.depth; });
}

// Keys compared as Windows compares them: root, and the sub-key without regard to case.
class KeySet {
 public:
  bool Insert(RegRoot root, std::u16string_view subKey) { return ids_.insert(Id(root, subKey)).second; }
  bool Contains(RegRoot root, std::u16string_view subKey) const { return ids_.count(Id(root, subKey)) > 0; }

 private:
  static std::u16string Id(RegRoot root, std::u16string_view subKey) {
    // The root is one character in front, so equal sub-keys under two roots get different ids and
    // no separator is needed.
    return std::u16string(1, static_cast<char16_t>(u'0' + static_cast<int>(root))) + FoldedRecordText(subKey);
  }
  std::unordered_set<std::u16string> ids_;
};

// A record's key text split into its root and collapsed sub-key; nothing for an unknown root.
struct SplitKey {
  RegRoot root;
  // Views into the text given to SplitKeyText, which must outlive them.
  std::vector<std::u16string_view> parts;
};
std::optional<SplitKey> SplitKeyText(std::u16string_view text) {
  const size_t slash = std::min(text.find(u'\\'), text.size());
  const std::optional<RegRoot> root = RegRootFromAnyName(text.substr(0, slash));
  if (!root) return std::nullopt;
  return SplitKey{*root, PathComponents(slash < text.size() ? text.substr(slash + 1) : std::u16string_view())};
}

size_t Depth(std::u16string_view path) { return static_cast<size_t>(std::count(path.begin(), path.end(), u'\\')); }

}  // namespace

std::optional<std::u16string> NormaliseManifestPath(std::u16string_view text) {
  const bool drive = text.size() >= 3 && ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z')) &&
                     text[1] == u':' && text[2] == u'\\';
  if (!drive) return std::nullopt;
  const std::vector<std::u16string_view> parts = PathComponents(text.substr(3));
  if (parts.empty()) return std::nullopt;  // a drive root is no file and no folder of the product
  for (const std::u16string_view part : parts) {
    if (part == u"." || part == u"..") return std::nullopt;
    if (part.back() == u'.' || part.back() == u' ') return std::nullopt;
    for (const char16_t c : part) {
      if (c < 0x20 || c == u':' || c == u'/') return std::nullopt;
    }
  }
  return std::u16string(text.substr(0, 3)) + Join(parts, parts.size());
}

bool IsInsideFolder(std::u16string_view path, std::u16string_view folder) {
  // The length test comes before the index, which it keeps in range, and it asks for text after
  // the backslash. With folder C:\App, C:\App\x is inside, C:\Apple\x fails at index 6, and C:\App
  // itself is too short.
  return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == u'\\' &&
         SameText(path.substr(0, folder.size()), folder);
}

AllowedFolders MakeAllowedFolders(const std::u16string& installFolder, IShellFolders& shell) {
  AllowedFolders allowed;
  // An unusable install folder turns into empty text, which IsInsideFolder matches with no path.
  allowed.installFolder = NormaliseManifestPath(installFolder).value_or(std::u16string());
  for (const FolderMacro& macro : FolderMacros()) {
    if (macro.csidl == kInstallFolderMacro) continue;
    if (GetFilePath(macro.csidl, shell).empty()) continue;
    if (auto folder = NormaliseManifestPath(MacroFolder(macro, installFolder, shell))) {
      if (!Contains(allowed.macroFolders, *folder)) allowed.macroFolders.push_back(std::move(*folder));
    }
  }
  return allowed;
}

std::optional<RegRoot> RegRootFromManifestName(std::u16string_view name) {
  if (name == u"HKEY_CLASSES_ROOT") return RegRoot::ClassesRoot;
  if (name == u"HKEY_CURRENT_CONFIG") return RegRoot::CurrentConfig;
  if (name == u"HKEY_CURRENT_USER") return RegRoot::CurrentUser;
  if (name == u"HKEY_USERS") return RegRoot::Users;
  if (name == u"HKEY_LOCAL_MACHINE") return RegRoot::LocalMachine;
  return std::nullopt;
}

RemovalPlan PlanRemoval(const UninstallManifest& manifest, const AllowedFolders& allowed,
                        const std::u16string& ownProgram, const InstallRecord* record) {
  RemovalPlan plan;
  plan.commands = manifest.commands;
  plan.fromRecord = record != nullptr;
  const std::optional<std::u16string> own = NormaliseManifestPath(ownProgram);
  std::unordered_set<std::u16string> knownFiles, knownFolders;  // folded

  for (const std::u16string& entry : manifest.files) {
    const std::optional<std::u16string> path = NormaliseManifestPath(entry);
    if (!path) {
      plan.refused.push_back({entry, RefusalReason::NotAFullPath});
      continue;
    }
    // The innermost allowed folder that holds the path bounds the folders removed for it.
    // (the install folder usually lies inside Program Files, Common Files always does).
    std::u16string boundary;
    if (IsInsideFolder(*path, allowed.installFolder)) boundary = allowed.installFolder;
    for (const std::u16string& folder : allowed.macroFolders) {
      // The folders that pass here hold the same path, so they are nested and the longer is the
      // inner one: for C:\Program Files\App\a.dll, the install folder C:\Program Files\App (20
      // characters) beats C:\Program Files (16).
      if (IsInsideFolder(*path, folder) && folder.size() > boundary.size()) boundary = folder;
    }
    if (boundary.empty()) {
      plan.refused.push_back({entry, RefusalReason::OutsideFolders});
      continue;
    }
    // Tested after the bound, so an uninstaller outside the allowed folders is refused and leaves
    // ownProgramListed false.
    if (own && SameText(*path, *own)) {
      plan.ownProgramListed = true;
      continue;
    }
    // Entered before the owner is known, so a repeated kept file is reported once too.
    if (!knownFiles.insert(FoldedRecordText(*path)).second) continue;
    FileOwner owner = FileOwner::Product;
    // Asks for the install folder, not the boundary: a macro folder inside the install folder may
    // be the boundary, and its files are still the product's.
    if (!IsInsideFolder(*path, allowed.installFolder)) {
      if (record && record->IsCounted(*path)) {
        owner = FileOwner::Counted;
      } else if (record && record->IsKept(*path)) {
        plan.keptFiles.push_back(*path);  // Windows' or another program's: it stays, and so do its folders
        continue;
      } else {
        owner = FileOwner::Outside;
      }
    }
    plan.files.push_back({*path, boundary, owner});
    // With boundary C:\App, C:\App\data\x\a.txt adds C:\App\data\x, then C:\App\data, and stops at
    // C:\App, which is not inside itself.
    for (std::u16string folder = ExtractFileDir(*path); IsInsideFolder(folder, boundary); folder = ExtractFileDir(folder)) {
      if (!knownFolders.insert(FoldedRecordText(folder)).second) break;  // and so are the folders above it
      plan.folders.push_back({folder, boundary});
    }
  }
  std::stable_sort(plan.folders.begin(), plan.folders.end(),
                   [](const PlannedPath& a, const PlannedPath& b) { return Depth(a.path) > Depth(b.path); });

  std::vector<PlannedKey> listed;
  KeySet listedSet, parentSet, sharedSet;
  const auto addShared = [&](RegRoot root, const std::u16string& subKey, int depth) {
    if (sharedSet.Insert(root, subKey)) plan.sharedKeys.push_back({root, subKey, depth, true});
  };
  if (record) {
    for (const RecordedValue& value : record->Values()) {
      const std::optional<SplitKey> key = SplitKeyText(value.key);
      if (!key || key->parts.empty()) continue;  // a value of a root itself is never the product's
      const std::u16string subKey = Join(key->parts, key->parts.size());
      plan.values.push_back({key->root, subKey, value.name});
      const int depth = static_cast<int>(key->parts.size());
      // HasCreatedKey is asked with the record's own text while listedSet compares collapsed
      // sub-keys; a key that ends up in both is dropped from sharedKeys at the end.
      if (IsNeverRemovedKey(key->root, subKey) || !record->HasCreatedKey(value.key)) addShared(key->root, subKey, depth);
    }
    for (const std::u16string& text : record->CreatedKeys()) {
      const std::optional<SplitKey> key = SplitKeyText(text);
      if (!key || key->parts.empty()) continue;
      const std::u16string subKey = Join(key->parts, key->parts.size());
      const int depth = static_cast<int>(key->parts.size());
      if (IsNeverRemovedKey(key->root, subKey)) {
        addShared(key->root, subKey, depth);
      } else if (listedSet.Insert(key->root, subKey)) {
        listed.push_back({key->root, subKey, depth, true});
      }
    }
  } else {
    for (const std::u16string& entry : manifest.regPaths) {
      const size_t slash = entry.find(u'\\');
      const std::optional<RegRoot> root =
          RegRootFromManifestName(std::u16string_view(entry).substr(0, std::min(slash, entry.size())));
      if (!root) {
        plan.refused.push_back({entry, RefusalReason::UnknownRoot});
        continue;
      }
      const std::vector<std::u16string_view> parts = PathComponents(
          slash == std::u16string::npos ? std::u16string_view() : std::u16string_view(entry).substr(slash + 1));
      const std::u16string subKey = Join(parts, parts.size());
      // The parent loop below starts at parts.size() - 1, which would wrap for an entry with no
      // sub-key, so such an entry has to be refused here.
      if (IsSharedKey(*root, subKey)) {
        plan.refused.push_back({entry, RefusalReason::ProtectedKey});
        continue;
      }
      if (listedSet.Insert(*root, subKey)) listed.push_back({*root, subKey, static_cast<int>(parts.size())});
      // SOFTWARE\Vendor\App\1.0 offers its prefixes of 3, 2 and 1 parts in turn, until one is
      // shared or already known.
      for (size_t n = parts.size() - 1; n > 0; --n) {
        const std::u16string parent = Join(parts, n);
        if (IsSharedKey(*root, parent)) break;
        if (!parentSet.Insert(*root, parent)) break;  // and so are the parents above it
        plan.parentKeys.push_back({*root, parent, static_cast<int>(n), true});
      }
    }
  }
  // The setup's own records, whatever the manifest says: removed with their values.
  const std::u16string setupKey(kSetupKey.data());
  if (!listedSet.Contains(RegRoot::LocalMachine, setupKey)) {
    // The depth is written by hand and must equal the number of components, since the sort goes by
    // it.
    listed.push_back({RegRoot::LocalMachine, setupKey, 3});
  } else {
    for (PlannedKey& k : listed) {
      // A record lists its keys as removable only when empty, but this one has to go with the
      // values in it.
      if (k.root == RegRoot::LocalMachine && SameText(k.subKey, setupKey)) k.onlyWhenEmpty = false;
    }
  }
  const std::u16string vendorKey = u"SOFTWARE\\Corbelwick";
  // parentSet is filled only from the manifest's entries, so with a record this parent is added
  // here unless the record lists it as created.
  if (!parentSet.Contains(RegRoot::LocalMachine, vendorKey) && !listedSet.Contains(RegRoot::LocalMachine, vendorKey)) {
    plan.parentKeys.push_back({RegRoot::LocalMachine, vendorKey, 2, true});
  }
  listed.push_back({RegRoot::LocalMachine, kUninstallKey, 6});
  listedSet.Insert(RegRoot::LocalMachine, kUninstallKey);
  // Sorted after the last addition, since the keys added above were appended without regard to
  // depth.
  SortDeepestFirst(listed);
  plan.keys = std::move(listed);
  // A parent that is listed itself is removed as listed; so is a key a value made look shared.
  std::erase_if(plan.parentKeys, [&](const PlannedKey& k) { return listedSet.Contains(k.root, k.subKey); });
  std::erase_if(plan.sharedKeys, [&](const PlannedKey& k) { return listedSet.Contains(k.root, k.subKey); });
  SortDeepestFirst(plan.parentKeys);
  return plan;
}

}  // namespace setup
