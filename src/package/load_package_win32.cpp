#include "package/load_package.h"

#include <windows.h>

#include <memory>

#include "startup/shared_state.h"

namespace setup {

bool LoadPackage() {
  ResStream.reset();
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, L"RESFILE", L"FILE");
  if (info == nullptr) return false;
  DWORD size = SizeofResource(module, info);
  // A loaded resource lives as long as the module; it needs no release.
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return false;
  const void* data = LockResource(loaded);
  if (data == nullptr) return false;
  try {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(data, size);  // position ends at the end; readers rewind
    ResStream = std::move(stream);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace setup
