// What an uninstall may remove, decided from the manifest alone, before anything is touched.
//
// Files: a manifest path is taken only when it is a full drive path ("C:\...") that lies strictly
// inside the install folder or inside one of the folders the setup's folder macros name (Common
// Files, Fonts, Program Files, System32, Windows, the desktop, the programs menu, Quick Launch);
// anything else is refused and reported. Folders: the folders between a taken file and the
// allowed folder that holds it are candidates, deepest first; an allowed folder itself never is
// (the install folder goes last, with the uninstaller, see self_removal.h). Keys: a [RegPath]
// entry is taken only under the five roots the install commands name, below the shared keys of
// Windows; the setup's own key and the uninstall entry are always added. Parents of taken keys are
// candidates, removed later only when empty.
//
// With the install record (session/install_record.h) the registry part follows the record instead
// of [RegPath]: the product's values are removed, and the keys the product created are removed
// only when they are empty then, deepest first (so its parents it created go after them). Keys
// shared by meaning (settings/key_meaning.h: IsSharedKey without a record, IsNeverRemovedKey for
// the record's keys) are never removed as keys: only the product's values in them go. The record also says which files outside the install folder are
// counted (SharedDLLs: counted down, removed at zero) and which were there before the install
// (kept). A file outside the install folder that the record does not name is removed only when no
// program counts it (checked while removing).
//
// Paths are compared without regard to letter case, as Windows compares them. The plan takes
// time in proportion to the manifest's and the record's length (sets, no search per line).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/shell_folders.h"
#include "session/install_record.h"
#include "uninstall/manifest.h"

namespace setup {

// A manifest path in the one form the plan compares: drive letter, ":\", components joined by one
// backslash, no trailing backslash. Nothing for text that is not a full drive path or that could
// name something else than it seems: a UNC or device path, a "." or ".." component, a component
// ending in a dot or a blank (Windows drops them), a ':' after the drive (a stream), '/', or a
// control character.
std::optional<std::u16string> NormaliseManifestPath(std::u16string_view text);

// True when `path` lies strictly inside `folder` (both normalised).
bool IsInsideFolder(std::u16string_view path, std::u16string_view folder);

struct AllowedFolders {
  std::u16string installFolder;              // normalised; empty when the install folder was not usable
  std::vector<std::u16string> macroFolders;  // normalised; folders the shell could not name are left out
};

// The install folder (the uninstaller's own folder) and the folders of every folder macro but
// "$InstallDir", as the shell names them now.
AllowedFolders MakeAllowedFolders(const std::u16string& installFolder, IShellFolders& shell);

enum class RefusalReason {
  NotAFullPath,     // not a path NormaliseManifestPath accepts
  OutsideFolders,   // a full path outside the allowed folders
  UnknownRoot,      // a key whose root is none of the five root names
  ProtectedKey,     // a key shared by meaning (settings/key_meaning.h)
  ThroughLink,      // (while removing) a folder on the way to the file is a link or junction
};

struct RefusedEntry {
  std::u16string entry;  // as the manifest has it
  RefusalReason reason;
};

// A file or folder to remove, and the allowed folder it lies in: what lies between the two must
// not be a link when the removal comes.
// Whose a file is, which decides how it goes.
enum class FileOwner {
  Product,  // inside the install folder: removed
  Outside,  // outside it, not in the record: removed unless a program counts it (SharedDLLs)
  Counted,  // the record says the product counted it: counted down, removed at zero
};

struct PlannedPath {
  std::u16string path;      // normalised
  std::u16string boundary;  // the innermost allowed folder that holds it
  FileOwner owner = FileOwner::Product;
};

struct PlannedKey {
  RegRoot root;
  std::u16string subKey;  // separators collapsed, no trailing backslash
  int depth;              // number of components of subKey
  // Removed only when it holds nothing (the record's keys); otherwise with its values, when it
  // has no sub-key (a [RegPath] key, the setup's own key and the uninstall entry).
  bool onlyWhenEmpty = false;
};

struct PlannedValue {
  RegRoot root;
  std::u16string subKey;  // separators collapsed
  std::u16string name;
};

struct RemovalPlan {
  std::vector<std::u16string> commands;  // the [Uninstall] command lines, in order
  std::vector<PlannedPath> files;        // each once, manifest order, the uninstaller itself excluded
  std::vector<PlannedPath> folders;      // candidates, deepest first
  std::vector<PlannedKey> keys;          // deepest first
  std::vector<PlannedKey> parentKeys;    // candidates, deepest first, removed only when empty
  std::vector<PlannedValue> values;      // the record's values, in record order, removed first
  std::vector<PlannedKey> sharedKeys;    // keys the product created or wrote into that stay as keys
  std::vector<std::u16string> keptFiles; // listed files the record names as there before the install
  std::vector<RefusedEntry> refused;
  bool ownProgramListed = false;         // the manifest lists the uninstaller's own file
  bool fromRecord = false;               // the registry part follows an install record
};

// `ownProgram` is the uninstaller's own full path: it is left for the self-removal.
// `record` is the install's record, or null for a manifest without one.
RemovalPlan PlanRemoval(const UninstallManifest& manifest, const AllowedFolders& allowed,
                        const std::u16string& ownProgram, const InstallRecord* record = nullptr);

// The root of a root name as the manifest writes it (upper case); nothing for any other text.
std::optional<RegRoot> RegRootFromManifestName(std::u16string_view name);

}  // namespace setup
