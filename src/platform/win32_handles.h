// Owners for the Win32 handle kinds the setup uses. Windows builds only.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include "platform/unique_handle.h"

namespace setup {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 text is passed to Win32 as wchar_t");

// Kernel handles whose empty value is NULL (threads, processes, mutexes, events, mappings).
struct KernelHandleTraits {
  using Type = HANDLE;
  static Type Empty() { return nullptr; }
  static void Close(Type h) { ::CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;

// File handles, whose empty value is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
  using Type = HANDLE;
  static Type Empty() { return INVALID_HANDLE_VALUE; }
  static void Close(Type h) { ::CloseHandle(h); }
};
using UniqueFileHandle = UniqueHandle<FileHandleTraits>;

struct RegKeyTraits {
  using Type = HKEY;
  static Type Empty() { return nullptr; }
  static void Close(Type h) { ::RegCloseKey(h); }
};
using UniqueRegKey = UniqueHandle<RegKeyTraits>;

struct ModuleTraits {
  using Type = HMODULE;
  static Type Empty() { return nullptr; }
  static void Close(Type h) { ::FreeLibrary(h); }
};
using UniqueModule = UniqueHandle<ModuleTraits>;

// Any GDI object: regions, bitmaps, fonts, brushes.
template <typename T>
struct GdiObjectTraits {
  using Type = T;
  static Type Empty() { return nullptr; }
  static void Close(Type h) { ::DeleteObject(h); }
};
using UniqueRegion = UniqueHandle<GdiObjectTraits<HRGN>>;
using UniqueBitmap = UniqueHandle<GdiObjectTraits<HBITMAP>>;
using UniqueFont = UniqueHandle<GdiObjectTraits<HFONT>>;
using UniqueBrush = UniqueHandle<GdiObjectTraits<HBRUSH>>;

// A memory DC made by CreateCompatibleDC.
struct MemoryDcTraits {
  using Type = HDC;
  static Type Empty() { return nullptr; }
  static void Close(Type h) { ::DeleteDC(h); }
};
using UniqueMemoryDc = UniqueHandle<MemoryDcTraits>;

// COM interface pointers: Release() on close.
template <typename I>
struct ComTraits {
  using Type = I*;
  static Type Empty() { return nullptr; }
  static void Close(Type p) { p->Release(); }
};
template <typename I>
using ComPtr = UniqueHandle<ComTraits<I>>;

// Both handles of a PROCESS_INFORMATION.
struct ProcessHandles {
  UniqueKernelHandle process;
  UniqueKernelHandle thread;
  explicit ProcessHandles(const PROCESS_INFORMATION& pi) : process(pi.hProcess), thread(pi.hThread) {}
};

}  // namespace setup
#endif  // _WIN32
