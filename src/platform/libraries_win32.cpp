#include <windows.h>

#include <cstring>
#include <utility>

#include "platform/libraries.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

// The exports take one buffer pointer and leave the stack to the caller.
using TextExport = void(__cdecl*)(char*);

class Win32LoadedLibrary : public ILoadedLibrary {
 public:
  explicit Win32LoadedLibrary(UniqueModule module) : module_(std::move(module)) {}
  bool HasExport(const char* name) override { return ::GetProcAddress(module_.Get(), name) != nullptr; }
  std::string CallTextExport(const char* name) override {
    auto fn = reinterpret_cast<TextExport>(reinterpret_cast<void*>(::GetProcAddress(module_.Get(), name)));
    if (!fn) return {};
    char buffer[kTextExportBufferSize];
    std::memset(buffer, 0, sizeof buffer);
    fn(buffer);
    return std::string(buffer, strnlen(buffer, sizeof buffer));
  }

 private:
  UniqueModule module_;
};

class Win32Libraries : public ILibraries {
 public:
  OsValue<std::unique_ptr<ILoadedLibrary>> Load(const std::string& pathAnsi) override {
    UniqueModule module(::LoadLibraryA(pathAnsi.c_str()));
    if (!module) return LastOsError();
    return std::unique_ptr<ILoadedLibrary>(std::make_unique<Win32LoadedLibrary>(std::move(module)));
  }
};

}  // namespace

ILibraries& SystemLibraries() {
  static Win32Libraries libraries;
  return libraries;
}

}  // namespace setup
