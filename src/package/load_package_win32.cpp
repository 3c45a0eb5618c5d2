#include "package/load_package.h"

#include <windows.h>

#include <new>

namespace setup {

std::unique_ptr<TMemoryStream> LoadPackage() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, L"RESFILE", L"FILE");
  if (info == nullptr) return nullptr;
  DWORD size = SizeofResource(module, info);
  // A loaded resource lives as long as the module; it needs no release.
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return nullptr;
  const void* data = LockResource(loaded);
  if (data == nullptr) return nullptr;
  try {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(data, size);  // position ends at the end; readers rewind
    return stream;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace setup
