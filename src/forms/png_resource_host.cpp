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
  return LoadPngFile(Folder() + "/" + ToUtf8(name) + ".png");
}

}  // namespace setup
