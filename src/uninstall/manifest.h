// The uninstall manifest "Uninstall.dat" as the setup writes it (actions/registration.h): lines in
// the ANSI code page, each ended by CR LF, no byte-order mark, in three sections:
//   [Files]      full paths of the extracted files, then of the link files
//   [RegPath]    registry keys of the install commands: upper-cased root name, "\", sub-key
//   [Uninstall]  command lines that stop the product before its files go
// Paths keep the doubled backslashes the setup's macro joins produce ("...\Corbelwick\\QnTray.exe");
// the removal plan collapses them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace setup {

// File name of the manifest in the install folder.
inline constexpr char16_t kManifestName[] = u"Uninstall.dat";

struct UninstallManifest {
  std::vector<std::u16string> files;     // [Files], in manifest order
  std::vector<std::u16string> regPaths;  // [RegPath]
  std::vector<std::u16string> commands;  // [Uninstall]
  // Lines that belong to no known section (before the first heading, or under a heading the setup
  // never writes): read past, never acted upon.
  int ignoredLines = 0;

  bool Empty() const { return files.empty() && regPaths.empty() && commands.empty(); }
};

// Reads the manifest's bytes (unmarked text in the ANSI code page; CR LF, CR or LF end a line;
// the last line may lack its end). Headings are the exact texts "[Files]", "[RegPath]" and
// "[Uninstall]"; any other line of the form "[...]" opens a section whose lines are ignored. A
// heading that comes again continues its section. Empty lines are skipped, and a line that is
// already in its section is dropped, so each entry is acted upon once.
UninstallManifest ParseManifest(std::string_view bytes);

}  // namespace setup
