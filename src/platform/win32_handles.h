// Owners for the Win32 handle kinds the setup uses, and scopes for calls that come in pairs (COM
// apartment, DC selection, painting). Windows builds only.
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

// Memory handed over by the system to be freed with `Free`.
template <typename T, auto Free>
struct FreedMemoryTraits {
  using Type = T*;
  static Type Empty() { return nullptr; }
  static void Close(Type p) { Free(p); }
};
// The shell's memory (item id lists): CoTaskMemFree.
template <typename T>
using UniqueCoTaskMem = UniqueHandle<FreedMemoryTraits<T, &::CoTaskMemFree>>;
// CommandLineToArgvW's array: LocalFree.
template <typename T>
using UniqueLocalMem = UniqueHandle<FreedMemoryTraits<T, &::LocalFree>>;

// This thread's COM apartment for one scope: CoInitialize (or CoInitializeEx with a concurrency
// model) on entry, CoUninitialize on exit when the entry succeeded; S_FALSE ("already
// initialised") counts as success and is balanced too. Declare interface owners after the scope,
// so that they are released before CoUninitialize.
class ComScope {
 public:
  ComScope() : hr_(::CoInitialize(nullptr)) {}
  explicit ComScope(DWORD model) : hr_(::CoInitializeEx(nullptr, model)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) ::CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

  bool Ok() const { return SUCCEEDED(hr_); }
  HRESULT Result() const { return hr_; }

 private:
  HRESULT hr_;
};

// An object selected into a DC for one scope: SelectObject on entry, the previous object
// selected back on exit. The DC and the object must outlive the scope.
class DcSelection {
 public:
  DcSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~DcSelection() { ::SelectObject(dc_, previous_); }
  DcSelection(const DcSelection&) = delete;
  DcSelection& operator=(const DcSelection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// One WM_PAINT's paint DC: BeginPaint on entry, EndPaint on exit.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintScope() { ::EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_;
  HDC dc_;
};

// Both handles of a PROCESS_INFORMATION.
struct ProcessHandles {
  UniqueKernelHandle process;
  UniqueKernelHandle thread;
  explicit ProcessHandles(const PROCESS_INFORMATION& pi) : process(pi.hProcess), thread(pi.hThread) {}
};

}  // namespace setup
#endif  // _WIN32
