#include "uninstall/manifest.h"

#include <algorithm>

#include "base/string_list.h"

namespace setup {

UninstallManifest ParseManifest(std::string_view bytes) {
  UninstallManifest manifest;
  TStringList lines;
  lines.LoadFromBytes(bytes);
  std::vector<std::u16string>* section = nullptr;  // null: outside the three sections
  for (const std::u16string& line : lines.Lines()) {
    if (line.empty()) continue;
    if (line == u"[Files]") {
      section = &manifest.files;
    } else if (line == u"[RegPath]") {
      section = &manifest.regPaths;
    } else if (line == u"[Uninstall]") {
      section = &manifest.commands;
    } else if (line.size() >= 2 && line.front() == u'[' && line.back() == u']') {
      section = nullptr;
    } else if (!section) {
      ++manifest.ignoredLines;
    } else if (std::find(section->begin(), section->end(), line) == section->end()) {
      section->push_back(line);
    }
  }
  return manifest;
}

}  // namespace setup
