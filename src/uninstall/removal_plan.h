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
// Paths are compared without regard to letter case, as Windows compares them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "platform/shell_folders.h"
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
  ProtectedKey,     // a root, a top-level key, or a key under the shared keys of Windows
  ThroughLink,      // (while removing) a folder on the way to the file is a link or junction
};

struct RefusedEntry {
  std::u16string entry;  // as the manifest has it
  RefusalReason reason;
};

// A file or folder to remove, and the allowed folder it lies in: what lies between the two must
// not be a link when the removal comes.
struct PlannedPath {
  std::u16string path;      // normalised
  std::u16string boundary;  // the innermost allowed folder that holds it
};

struct PlannedKey {
  RegRoot root;
  std::u16string subKey;  // separators collapsed, no trailing backslash
  int depth;              // number of components of subKey
};

struct RemovalPlan {
  std::vector<std::u16string> commands;  // the [Uninstall] command lines, in order
  std::vector<PlannedPath> files;        // each once, manifest order, the uninstaller itself excluded
  std::vector<PlannedPath> folders;      // candidates, deepest first
  std::vector<PlannedKey> keys;          // deepest first
  std::vector<PlannedKey> parentKeys;    // candidates, deepest first, removed only when empty
  std::vector<RefusedEntry> refused;
  bool ownProgramListed = false;         // the manifest lists the uninstaller's own file
};

// `ownProgram` is the uninstaller's own full path: it is left for the self-removal.
RemovalPlan PlanRemoval(const UninstallManifest& manifest, const AllowedFolders& allowed,
                        const std::u16string& ownProgram);

// The root of a root name as the manifest writes it (upper case); nothing for any other text.
std::optional<RegRoot> RegRootFromManifestName(std::u16string_view name);

}  // namespace setup
