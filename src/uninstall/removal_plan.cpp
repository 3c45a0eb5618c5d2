#include "uninstall/removal_plan.h"

#include <algorithm>

#include "actions/registration.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "session/folder_macros.h"
#include "settings/setup_key.h"

namespace setup {
namespace {

std::vector<std::u16string_view> Components(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(u'\\', start), text.size());
    if (end > start) parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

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

// Keys a product's command may not take away: roots, top-level keys, and the shared keys of
// Windows (the product's uninstall entry, below them, is added on its own).
bool IsProtectedKey(RegRoot root, const std::vector<std::u16string_view>& parts) {
  const bool perMachineOrUser = root == RegRoot::LocalMachine || root == RegRoot::CurrentUser || root == RegRoot::Users;
  size_t minDepth = perMachineOrUser ? 2 : 1;
  size_t vendorAt = 1;  // index of the vendor component below "SOFTWARE"
  if (perMachineOrUser && parts.size() >= 2 && SameText(parts[1], u"WOW6432Node")) {
    minDepth = 3;
    vendorAt = 2;
  }
  if (parts.size() < minDepth) return true;
  return perMachineOrUser && SameText(parts[0], u"SOFTWARE") && parts.size() > vendorAt &&
         (SameText(parts[vendorAt], u"Microsoft") || SameText(parts[vendorAt], u"Classes") ||
          SameText(parts[vendorAt], u"Policies"));
}

void SortDeepestFirst(std::vector<PlannedKey>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const PlannedKey& a, const PlannedKey& b) { return a.depth > b.depth; });
}

bool HasKey(const std::vector<PlannedKey>& keys, RegRoot root, std::u16string_view subKey) {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const PlannedKey& k) { return k.root == root && SameText(k.subKey, subKey); });
}

size_t Depth(std::u16string_view path) { return static_cast<size_t>(std::count(path.begin(), path.end(), u'\\')); }

}  // namespace

std::optional<std::u16string> NormaliseManifestPath(std::u16string_view text) {
  const bool drive = text.size() >= 3 && ((text[0] >= u'A' && text[0] <= u'Z') || (text[0] >= u'a' && text[0] <= u'z')) &&
                     text[1] == u':' && text[2] == u'\\';
  if (!drive) return std::nullopt;
  const std::vector<std::u16string_view> parts = Components(text.substr(3));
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
  return !folder.empty() && path.size() > folder.size() + 1 && path[folder.size()] == u'\\' &&
         SameText(path.substr(0, folder.size()), folder);
}

AllowedFolders MakeAllowedFolders(const std::u16string& installFolder, IShellFolders& shell) {
  AllowedFolders allowed;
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
                        const std::u16string& ownProgram) {
  RemovalPlan plan;
  plan.commands = manifest.commands;
  const std::optional<std::u16string> own = NormaliseManifestPath(ownProgram);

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
      if (IsInsideFolder(*path, folder) && folder.size() > boundary.size()) boundary = folder;
    }
    if (boundary.empty()) {
      plan.refused.push_back({entry, RefusalReason::OutsideFolders});
      continue;
    }
    if (own && SameText(*path, *own)) {
      plan.ownProgramListed = true;
      continue;
    }
    if (std::any_of(plan.files.begin(), plan.files.end(), [&](const PlannedPath& f) { return SameText(f.path, *path); }))
      continue;
    plan.files.push_back({*path, boundary});
    for (std::u16string folder = ExtractFileDir(*path); IsInsideFolder(folder, boundary); folder = ExtractFileDir(folder)) {
      const bool known = std::any_of(plan.folders.begin(), plan.folders.end(),
                                     [&](const PlannedPath& f) { return SameText(f.path, folder); });
      if (!known) plan.folders.push_back({folder, boundary});
    }
  }
  std::stable_sort(plan.folders.begin(), plan.folders.end(),
                   [](const PlannedPath& a, const PlannedPath& b) { return Depth(a.path) > Depth(b.path); });

  std::vector<PlannedKey> listed;
  for (const std::u16string& entry : manifest.regPaths) {
    const size_t slash = entry.find(u'\\');
    const std::optional<RegRoot> root =
        RegRootFromManifestName(std::u16string_view(entry).substr(0, std::min(slash, entry.size())));
    if (!root) {
      plan.refused.push_back({entry, RefusalReason::UnknownRoot});
      continue;
    }
    const std::vector<std::u16string_view> parts =
        Components(slash == std::u16string::npos ? std::u16string_view() : std::u16string_view(entry).substr(slash + 1));
    if (IsProtectedKey(*root, parts)) {
      plan.refused.push_back({entry, RefusalReason::ProtectedKey});
      continue;
    }
    const std::u16string subKey = Join(parts, parts.size());
    if (!HasKey(listed, *root, subKey)) listed.push_back({*root, subKey, static_cast<int>(parts.size())});
    for (size_t n = parts.size() - 1; n > 0; --n) {
      const std::u16string parent = Join(parts, n);
      std::vector<std::u16string_view> parentParts(parts.begin(), parts.begin() + static_cast<ptrdiff_t>(n));
      if (IsProtectedKey(*root, parentParts)) break;
      if (!HasKey(plan.parentKeys, *root, parent)) plan.parentKeys.push_back({*root, parent, static_cast<int>(n)});
    }
  }
  // The setup's own records, whatever the manifest says.
  const std::u16string setupKey(kSetupKey.data());
  if (!HasKey(listed, RegRoot::LocalMachine, setupKey)) listed.push_back({RegRoot::LocalMachine, setupKey, 3});
  const std::u16string vendorKey = u"SOFTWARE\\Corbelwick";
  if (!HasKey(plan.parentKeys, RegRoot::LocalMachine, vendorKey)) plan.parentKeys.push_back({RegRoot::LocalMachine, vendorKey, 2});
  listed.push_back({RegRoot::LocalMachine, kUninstallKey, 6});
  SortDeepestFirst(listed);
  plan.keys = std::move(listed);
  // A parent that is listed itself is removed as listed.
  std::erase_if(plan.parentKeys, [&](const PlannedKey& k) { return HasKey(plan.keys, k.root, k.subKey); });
  SortDeepestFirst(plan.parentKeys);
  return plan;
}

}  // namespace setup
