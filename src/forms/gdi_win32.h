// Windows-only helpers shared by the form library's Win32 sources.
#pragma once

#include <windows.h>

#include "forms/canvas.h"

namespace setup {

// A GDI font for a TFont; cached for the process (the cache owns it: never delete it).
HFONT CachedFont(const TFont& font);
// Window class names registered by TApplication::Initialize.
constexpr wchar_t kFormClass[] = L"OstravinSetupForm";
constexpr wchar_t kAppClass[] = L"OstravinSetupApp";
LRESULT CALLBACK FormWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace setup
