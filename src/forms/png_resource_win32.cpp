/*
 * Decodes a PNG straight from the running module's resource data, without copying it first; the
 * folder setter does nothing here.
 */
#include <windows.h>

#include "forms/png_image.h"
#include "platform/text.h"

namespace setup {

void SetPngResourceFolder(const std::string&) {}

TBitmap LoadPngResource(const std::u16string& name) {
  HMODULE self = ::GetModuleHandleW(nullptr);
  HRSRC res = ::FindResourceW(self, W(name), MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!res) return {};
  HGLOBAL loaded = ::LoadResource(self, res);
  DWORD size = ::SizeofResource(self, res);
  // The resource memory belongs to the module, so nothing is freed here.
  const void* data = loaded ? ::LockResource(loaded) : nullptr;
  if (!data || size == 0) return {};
  return LoadPngMemory(static_cast<const uint8_t*>(data), size);
}

}  // namespace setup
