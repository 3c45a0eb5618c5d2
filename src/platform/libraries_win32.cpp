#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "platform/libraries.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

// The LOAD_LIBRARY_SEARCH_* flags came with SetDefaultDllDirectories: where kernel32 lacks it,
// LoadLibraryExW refuses them with ERROR_INVALID_PARAMETER.
bool SearchFlagsKnown() {
  static const bool known = [] {
    const HMODULE kernel32 = ::GetModuleHandleW(L"kernel32.dll");
    return kernel32 && ::GetProcAddress(kernel32, "SetDefaultDllDirectories") != nullptr;
  }();
  return known;
}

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
  OsValue<std::unique_ptr<ILoadedLibrary>> Load(const std::u16string& fullPath) override {
    UniqueModule module(
        ::LoadLibraryExW(W(fullPath), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!module && ::GetLastError() == ERROR_INVALID_PARAMETER && !SearchFlagsKnown()) {
      // Without the search flags: the library's own folder replaces the executable's in the
      // search for the DLLs it needs.
      module.Reset(::LoadLibraryExW(W(fullPath), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    }
    if (!module) return LastOsError();
    return std::unique_ptr<ILoadedLibrary>(std::make_unique<Win32LoadedLibrary>(std::move(module)));
  }
};

}  // namespace

HMODULE LoadSystemLibrary(const wchar_t* fileName) {
  if (SearchFlagsKnown()) return ::LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  wchar_t folder[MAX_PATH];
  const UINT n = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  path += L'\\';
  path += fileName;
  return ::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

ILibraries& SystemLibraries() {
  static Win32Libraries libraries;
  return libraries;
}

}  // namespace setup
