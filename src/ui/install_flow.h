// What the main window shows of a run that only a window needs: size texts, the folder picker's
// prompt and the notification-area icon's clicks. The run's own rules are in run/install_rules.h.
#pragma once

#include <cstdint>
#include <string>

namespace setup {

// Window messages of the main window.
constexpr uint32_t WM_TRAY_NOTIFY = 1024 + 101;  // WM_USER + 101
// Mouse messages carried in the tray callback's lParam.
constexpr uint32_t kWmLButtonUp = 0x0202;
constexpr uint32_t kWmLButtonDblClk = 0x0203;
constexpr uint32_t kWmRButtonUp = 0x0205;

// Size text: whole megabytes ("0MB" .. "1024MB") or, above 1024 MB, gigabytes with two
// decimals rounded half away from zero ("1.00GB"), using `decimalSeparator`.
std::u16string FormatSize(uint64_t bytes, char16_t decimalSeparator = u'.');

// Tray callback: true for the clicks that bring the window back (left up, left double click,
// right up); moving the mouse and the other messages do nothing.
bool IsTrayRestoreClick(uint32_t mouseMessage);

extern const char16_t* const kBrowsePrompt;

}  // namespace setup
