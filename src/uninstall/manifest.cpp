/*
 * Sorts the manifest's lines into three lists in one pass, with the latest heading deciding where
 * a line goes.
 */
#include "uninstall/manifest.h"

#include <unordered_set>

#include "base/string_list.h"

namespace setup {

UninstallManifest ParseManifest(std::string_view bytes) {
  UninstallManifest manifest;
  TStringList lines;
  lines.LoadFromBytes(bytes);
  // Points into the local manifest, whose vectors stay in place during the loop.
  std::vector<std::u16string>* section = nullptr;  // null: outside the three sections
  std::unordered_set<std::u16string> seen[3];      // each section's lines, for dropping repeats
  std::unordered_set<std::u16string>* seenHere = nullptr;
  for (const std::u16string& line : lines.Lines()) {
    if (line.empty()) continue;
    if (line == u"[Files]") {
      section = &manifest.files;
      seenHere = &seen[0];
    } else if (line == u"[RegPath]") {
      section = &manifest.regPaths;
      seenHere = &seen[1];
    } else if (line == u"[Uninstall]") {
      section = &manifest.commands;
      seenHere = &seen[2];
    } else if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
      // seenHere keeps its old value, which is harmless because section is tested first.
      section = nullptr;
    } else if (!section) {
      ++manifest.ignoredLines;
    } else if (seenHere->insert(line).second) {
      section->push_back(line);
    }
  }
  return manifest;
}

}  // namespace setup
