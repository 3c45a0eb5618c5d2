/*
 * Turns a record name from a package into a relative path, or a reason for refusing it. The name
 * is split at backslashes, its first part is looked up among the known folder macros, and the
 * remaining parts are checked one by one before they are appended. The first failed check ends the
 * work, so the reason names one fault only.
 */
#include "extract_paths.h"

#include <algorithm>
#include <vector>

#include "platform/codepage.h"
#include "product_scan.h"

namespace packtool {
namespace {

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension: Windows opens the device.
bool IsDeviceName(const std::u16string& component) {
  // The base ends at the first dot, not the last, and blanks before that dot go too: "nul.tar.gz"
  // and "NUL .txt" both come down to "NUL".
  std::u16string base = component.substr(0, component.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.pop_back();
  std::transform(base.begin(), base.end(), base.begin(), Upper);
  if (base == u"CON" || base == u"PRN" || base == u"AUX" || base == u"NUL") return true;
  // The length test keeps longer names usable: "COM1" is a device, while "COM10" and "COM0" pass.
  return base.size() == 4 && (base.compare(0, 3, u"COM") == 0 || base.compare(0, 3, u"LPT") == 0) &&
         base[3] >= u'1' && base[3] <= u'9';
}

}  // namespace

std::optional<std::filesystem::path> RelativeExtractPath(const std::u16string& name, std::string& why) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = name.find(u'\\', start);
    // A trailing backslash leaves an empty last part, which the final check relies on:
    // "$InstallDir\a\" splits into "$InstallDir", "a" and "".
    parts.push_back(name.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start));
    if (end == std::u16string::npos) break;
    start = end + 1;
  }
  if (parts.size() < 2) {
    why = "no folder macro";
    return std::nullopt;
  }
  const auto& macros = FolderMacros();
  const std::string macro = setup::ToUtf8(parts[0]);
  if (std::find(macros.begin(), macros.end(), macro) == macros.end()) {
    why = "unknown folder macro";
    return std::nullopt;
  }
  // Drops the macro's leading character, so "$InstallDir" becomes the folder "InstallDir".
  std::filesystem::path relative(setup::FromUtf8(macro.substr(1)));
  bool any = false;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::u16string& c = parts[i];
    if (c.empty()) continue;
    if (c == u"." || c == u"..") {
      why = "a \".\" or \"..\" component";
      return std::nullopt;
    }
    const bool badChar = std::any_of(c.begin(), c.end(), [](char16_t ch) {
      return ch < 0x20 || std::u16string_view(u":/<>\"|?*").find(ch) != std::u16string_view::npos;
    });
    if (badChar) {
      why = "a colon, slash or other character Windows refuses";
      return std::nullopt;
    }
    // Windows drops trailing dots and blanks (".. " would become ".."): refuse them.
    if (c.back() == u'.' || c.back() == u' ') {
      why = "a component ending in a dot or blank";
      return std::nullopt;
    }
    if (IsDeviceName(c)) {
      why = "a device name";
      return std::nullopt;
    }
    relative /= std::filesystem::path(c);
    any = true;
  }
  // The loop skips empty parts, so "$InstallDir\" gets here with nothing appended, and
  // "$InstallDir\a\" with a folder but no file.
  if (!any || parts.back().empty()) {
    why = "no file name";
    return std::nullopt;
  }
  return relative;
}

}  // namespace packtool
