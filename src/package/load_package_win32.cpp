#include "package/load_package.h"

#include <windows.h>

#include <new>
#include <optional>
#include <string>

#include "package/extract_pause.h"
#include "platform/win32_handles.h"

namespace setup {
namespace {

// The package as `size` bytes at `offset` of the open module file. Reads go through the
// OVERLAPPED offset: no shared file position, each read stands alone.
class TFilePackageBytes final : public IPackageBytes {
 public:
  TFilePackageBytes(UniqueFileHandle file, uint64_t offset, uint64_t size)
      : file_(std::move(file)), offset_(offset), size_(size) {}

  uint64_t Size() const override { return size_; }

  OsResult ReadAt(uint64_t offset, void* buffer, size_t length) override {
    if (offset > size_ || length > size_ - offset) return FailedWith(kErrorHandleEof);
    auto* out = static_cast<uint8_t*>(buffer);
    uint64_t at = offset_ + offset;
    while (length > 0) {
      const DWORD want = length > 0x40000000u ? 0x40000000u : static_cast<DWORD>(length);
      OVERLAPPED where = {};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD got = 0;
      if (!ReadFile(file_.Get(), out, want, &got, &where)) return FailedWith(GetLastError());
      if (got == 0) return FailedWith(kErrorHandleEof);  // the file is shorter than its sections say
      out += got;
      at += got;
      length -= got;
    }
    return kOsSuccess;
  }

  void Release() override {
    file_.Reset();
    size_ = 0;
  }

 private:
  UniqueFileHandle file_;
  uint64_t offset_;  // of the package's first byte in the file
  uint64_t size_;
};

// The running module's own path; the buffer grows until the path fits (long paths included).
std::wstring ModuleFileName(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    if (path.size() >= 0x8000) return {};  // beyond the longest path Windows has
    path.resize(path.size() * 2);
  }
}

// The file offset of `size` bytes at `rva` in the image at `base`, through its section table:
// the range must lie inside one section's data in the file (SizeOfRawData).
std::optional<uint64_t> FileOffsetOf(const uint8_t* base, uint64_t rva, uint64_t size) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return std::nullopt;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return std::nullopt;
  const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(nt);
  for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i, ++section) {
    const uint64_t start = section->VirtualAddress;
    if (rva < start || rva - start > section->SizeOfRawData) continue;
    if (size > section->SizeOfRawData - (rva - start)) return std::nullopt;
    return static_cast<uint64_t>(section->PointerToRawData) + (rva - start);
  }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<IPackageBytes> LoadPackage() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, L"RESFILE", L"FILE");
  if (info == nullptr) return nullptr;
  const DWORD size = SizeofResource(module, info);
  // A loaded resource lives as long as the module; it needs no release. Its address is only
  // compared with the image base, never read through.
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return nullptr;
  const void* data = LockResource(loaded);
  if (data == nullptr) return nullptr;
  const auto* base = reinterpret_cast<const uint8_t*>(module);
  const auto* at = static_cast<const uint8_t*>(data);
  if (at < base) return nullptr;
  const std::optional<uint64_t> offset = FileOffsetOf(base, static_cast<uint64_t>(at - base), size);
  if (!offset) return nullptr;

  const std::wstring path = ModuleFileName(module);
  if (path.empty()) return nullptr;
  // Shared as the loader shares the running image (reading, deleting). Writers are not let in
  // while the package is open: its digest is checked once, before decoding reads the same bytes
  // again.
  UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return nullptr;
  try {
    return std::make_unique<TFilePackageBytes>(std::move(file), *offset, size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::optional<uint32_t> LoadExtractPause() {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, reinterpret_cast<const wchar_t*>(kExtractPauseResourceName),
                             reinterpret_cast<const wchar_t*>(kExtractPauseResourceType));
  if (info == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, info);
  if (loaded == nullptr) return std::nullopt;
  return DecodeExtractPause(static_cast<const uint8_t*>(LockResource(loaded)), SizeofResource(module, info));
}

}  // namespace setup
