/*
 * Looks up a picture by name in a folder held in a function-local static. A file that is missing
 * or undecodable under its exact name leads to a second try with ASCII letters lowered.
 */
#include "forms/png_image.h"
#include "platform/codepage.h"

namespace setup {

namespace {
std::string& Folder() {
  static std::string folder;
  return folder;
}
}  // namespace

void SetPngResourceFolder(const std::string& folder) { Folder() = folder; }

TBitmap LoadPngResource(const std::u16string& name) {
  if (Folder().empty()) return {};
  std::string file = ToUtf8(name);
  TBitmap exact = LoadPngFile(Folder() + "/" + file + ".png");
  if (!exact.Empty()) return exact;
  for (char& c : file)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return LoadPngFile(Folder() + "/" + file + ".png");
}

}  // namespace setup
