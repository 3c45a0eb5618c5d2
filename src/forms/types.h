// Basic value types of the form library: colours, points, rectangles, mouse and shift states,
// window message numbers used by portable code.
#pragma once

#include <cstdint>

namespace setup {

// 0x00BBGGRR, as the platform's COLORREF. Values with the top byte 0xFF name a system colour
// (low byte = the platform's COLOR_* index) and are resolved by ColorToRgb().
using TColor = uint32_t;

constexpr TColor Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(r) | (static_cast<TColor>(g) << 8) | (static_cast<TColor>(b) << 16);
}
constexpr uint8_t RedOf(TColor c) { return c & 0xFF; }
constexpr uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor kSystemColorFlag = 0xFF000000u;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clNone = 0x1FFFFFFF;                      // no colour (transparent)
constexpr TColor clWindowText = kSystemColorFlag | 8;       // COLOR_WINDOWTEXT
constexpr TColor clWindow = kSystemColorFlag | 5;           // COLOR_WINDOW
constexpr TColor clBtnFace = kSystemColorFlag | 15;         // COLOR_BTNFACE
constexpr TColor clGradientInactiveCaption = kSystemColorFlag | 28;  // COLOR_GRADIENTINACTIVECAPTION

// Resolves system colours (Windows: GetSysColor; host: fixed values) and passes others through.
TColor ColorToRgb(TColor color);

struct TPoint {
  int x = 0;
  int y = 0;
  bool operator==(const TPoint&) const = default;
};

// Right and bottom are exclusive.
struct TRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  TRect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
  TRect Intersect(const TRect& o) const;
  bool operator==(const TRect&) const = default;
};

struct TSize {
  int cx = 0;
  int cy = 0;
  bool operator==(const TSize&) const = default;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Bit set of keys and buttons held during a mouse or key event.
enum TShiftFlag : unsigned {
  ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
};
using TShiftState = unsigned;

enum class TCursor { crDefault, crArrow, crHandPoint };

// Window message numbers and arguments that portable code uses (same numbers as the platform).
constexpr unsigned kWmClose = 0x0010;
constexpr unsigned kWmSysCommand = 0x0112;
constexpr unsigned kWmUser = 0x0400;
// WM_SYSCOMMAND argument: SC_MOVE (0xF010) + HTCAPTION (2): move the window with the mouse.
constexpr uintptr_t kScDragMove = 0xF012;

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

}  // namespace setup
