// TForm over a Win32 popup window: double-buffered WM_PAINT, mouse and key routing, regions,
// modal loop.
#include <windows.h>
#include <windowsx.h>

#include <vector>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/gdi_win32.h"
#include "platform/text.h"
#include "platform/win32_handles.h"

namespace setup {

namespace {
HWND H(void* p) { return static_cast<HWND>(p); }

// Depth-first search through all nesting levels for the control that owns a native handle; nullptr
// when the handle belongs to none of them.
TWinControl* FindWindowed(TControl& c, HWND child) {
  for (TControl* k : c.Children()) {
    if (k->IsWindowed() && static_cast<TWinControl*>(k)->NativeHandle() == child)
      return static_cast<TWinControl*>(k);
    if (TWinControl* found = FindWindowed(*k, child)) return found;
  }
  return nullptr;
}

// SetWindowRgn: the window owns the region once the call succeeds; otherwise it is freed here.
void SetWindowRgnOwned(HWND hwnd, UniqueRegion region, BOOL redraw) {
  if (::SetWindowRgn(hwnd, region.Get(), redraw)) region.Release();
}

TShiftState ShiftFromKeys(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}
}  // namespace

LRESULT CALLBACK FormWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The form pointer passed to CreateWindowExW arrives here. Storing it and the handle now lets
  // the messages sent during the rest of the creation reach the form, before CreateWindowExW has
  // returned.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    static_cast<TForm*>(cs->lpCreateParams)->AttachWindow(hwnd);
  }
  auto* form = reinterpret_cast<TForm*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that come before WM_NCCREATE, or after the destructor has cleared the pointer, have
  // no form and get the default processing.
  if (!form) return ::DefWindowProcW(hwnd, msg, wParam, lParam);
  // No exception crosses the window procedure: unwinding through the system's frames is not
  // possible everywhere (the i686 build's tables end the process there).
  try {
    return form->WindowProc(msg, wParam, lParam);
  } catch (...) {
    Application().HandleException();
    return 0;
  }
}

TForm::TForm() {
  isForm_ = true;
  SetVisible(false);
  Application().RegisterForm(this);
}

TForm::~TForm() {
  Application().UnregisterForm(this);
  // The pointer is cleared before DestroyWindow, because the messages sent during destruction
  // would otherwise call into a form whose derived part is already gone.
  if (hwnd_) {
    ::SetWindowLongPtrW(H(hwnd_), GWLP_USERDATA, 0);
    ::DestroyWindow(H(hwnd_));
    hwnd_ = nullptr;
  }
}

void TForm::HandleNeeded() {
  if (hwnd_) return;
  Application().Initialize();
  // WS_CLIPCHILDREN keeps the copy of the off-screen buffer from painting over the real child
  // windows.
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  if (MinimizeBox) style |= WS_SYSMENU | WS_MINIMIZEBOX;
  DWORD ex = StayOnTop ? WS_EX_TOPMOST : 0;
  HWND owner = static_cast<HWND>(Application().Handle());
  ::CreateWindowExW(ex, kFormClass, W(Caption), style, Left(), Top(), Width(), Height(), owner,
                    nullptr, ::GetModuleHandleW(nullptr), this);
  // AttachWindow has set hwnd_ during the call above, so the return value is not needed. If it is
  // still null, no child windows are made and a later call tries again.
  if (!hwnd_) return;
  if (region_) SetWindowRgnOwned(H(hwnd_), region_->ToHrgn(), FALSE);
  CreateWnd();
}

bool TForm::HandleAllocated() const { return hwnd_ != nullptr; }

void TForm::SetCaption(const std::u16string& caption) {
  Caption = caption;
  if (hwnd_) ::SetWindowTextW(H(hwnd_), W(Caption));
}
void* TForm::Handle() {
  HandleNeeded();
  return hwnd_;
}

void TForm::CreateWnd() { CreateChildWindows(*this); }

void TForm::CreateChildWindows(TControl& c) {
  for (TControl* child : c.Children()) {
    if (child->IsWindowed()) static_cast<TWinControl*>(child)->CreateNativeWindow();
    CreateChildWindows(*child);
  }
}
void TForm::DestroyChildWindows(TControl& c) {
  for (TControl* child : c.Children()) {
    if (child->IsWindowed()) static_cast<TWinControl*>(child)->DestroyNativeWindow();
    DestroyChildWindows(*child);
  }
}

void TForm::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
}

void TForm::UpdateWindowPlacement() {
  if (hwnd_) {
    RECT rc;
    ::GetWindowRect(H(hwnd_), &rc);
    // The window is moved only if its real rectangle differs from the form's bounds, which avoids
    // needless position messages.
    if (rc.left != Left() || rc.top != Top() || rc.right - rc.left != Width() ||
        rc.bottom - rc.top != Height())
      ::SetWindowPos(H(hwnd_), nullptr, Left(), Top(), Width(), Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
  }
  TControl::UpdateWindowPlacement();
}

void TForm::SetVisible(bool v) {
  if (v) {
    HandleNeeded();
    if (!shownOnce_ && Position == TFormPosition::poScreenCenter) {
      int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
      // The position is settled before ShowWindow below, so the form does not appear in one place
      // and then jump to another.
      TControl::SetBounds((sw - Width()) / 2, (sh - Height()) / 2, Width(), Height());
    }
    shownOnce_ = true;
  }
  TControl::SetVisible(v);
  if (!hwnd_) return;
  if (v) {
    ::ShowWindow(H(hwnd_), SW_SHOW);
    ::UpdateWindow(H(hwnd_));
  } else {
    ::ShowWindow(H(hwnd_), SW_HIDE);
  }
}

int TForm::ShowModal() {
  HandleNeeded();
  // Every other window of the application takes no input while the box is up.
  std::vector<HWND> disabled;
  for (TForm* f : Application().Forms()) {
    if (f == this || !f->hwnd_) continue;
    // Only windows that are enabled now are noted for enabling later, which makes nested boxes
    // work: if box A has disabled the main form, box B disables and later enables only A, and the
    // main form stays blocked until A ends.
    if (::IsWindowEnabled(H(f->hwnd_))) {
      ::EnableWindow(H(f->hwnd_), FALSE);
      disabled.push_back(H(f->hwnd_));
    }
  }
  modal_ = true;
  ModalResult = mrNone;
  Show();
  ::SetActiveWindow(H(hwnd_));
  ::SetForegroundWindow(H(hwnd_));
  while (ModalResult == mrNone && Visible() && !Application().Terminated()) {
    if (!Application().HandleOneMessage()) break;
  }
  // The others are enabled before this form hides; with all of them still disabled, Windows would
  // activate some other application's window. IsWindow covers forms destroyed while the box was
  // up.
  for (HWND h : disabled)
    if (::IsWindow(h)) ::EnableWindow(h, TRUE);
  Hide();
  modal_ = false;
  return ModalResult;
}

void TForm::SetWindowRegion(std::optional<TRegion> region) {
  HandleNeeded();
  region_ = std::move(region);
  if (!hwnd_) return;
  // The form keeps its TRegion and makes a fresh HRGN for each call, since the window takes
  // ownership of the handle. An empty UniqueRegion removes the window's region.
  SetWindowRgnOwned(H(hwnd_), region_ ? region_->ToHrgn() : UniqueRegion(), TRUE);
}

intptr_t TForm::Perform(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  if (!hwnd_) {
    // As the window procedure would: nothing escapes to the sender.
    try {
      bool handled = false;
      intptr_t r = HandleMessage(msg, wParam, lParam, handled);
      if (handled) return r;
      if (msg == kWmClose) Close();
    } catch (...) {
      Application().HandleException();
    }
    return 0;
  }
  // SendMessageW comes back through FormWndProc to WindowProc, so HandleMessage runs there and
  // must not be called here too. From another thread the call waits until the UI thread has
  // answered.
  return ::SendMessageW(H(hwnd_), msg, wParam, lParam);
}

bool TForm::PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  if (!hwnd_) return false;
  return ::PostMessageW(H(hwnd_), msg, wParam, lParam) != FALSE;
}

void TForm::InvalidateRect(const TRect& r) {
  if (!hwnd_) return;
  // An empty rectangle means the whole client area, not nothing. FALSE asks for no background
  // erase.
  if (r.Empty()) {
    ::InvalidateRect(H(hwnd_), nullptr, FALSE);
  } else {
    RECT rc{r.left, r.top, r.right, r.bottom};
    ::InvalidateRect(H(hwnd_), &rc, FALSE);
  }
}

void TForm::Update() {
  if (hwnd_) ::UpdateWindow(H(hwnd_));
}

intptr_t TForm::WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam) {
  HWND hwnd = H(hwnd_);
  bool handled = false;
  intptr_t result = HandleMessage(msg, wParam, lParam, handled);
  if (handled) return result;
  switch (msg) {
    case WM_ERASEBKGND:
      // Claims that the background is erased. PaintTo fills the whole area anyway, and a separate
      // erase would show as flicker.
      return 1;
    case WM_PAINT: {
      const PaintScope paint(hwnd);
      PaintTo(buffer_);
      BITMAPINFO bi{};
      bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bi.bmiHeader.biWidth = buffer_.Width();
      // A negative height marks the rows as running from top to bottom; a positive one would show
      // the picture upside down.
      bi.bmiHeader.biHeight = -buffer_.Height();
      bi.bmiHeader.biPlanes = 1;
      bi.bmiHeader.biBitCount = 32;
      bi.bmiHeader.biCompression = BI_RGB;
      ::SetDIBitsToDevice(paint.Dc(), 0, 0, buffer_.Width(), buffer_.Height(), 0, 0, 0, buffer_.Height(),
                          buffer_.Data(), &bi, DIB_RGB_COLORS);
      return 0;
    }
    case WM_MOUSEMOVE:
      // A leave request is good for one WM_MOUSELEAVE, so it is made again on the first move after
      // each leave. If the request fails, the flag stays false and the next move retries.
      if (!trackingLeave_) {
        TRACKMOUSEEVENT tme{};
        tme.cbSize = sizeof(tme);
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = hwnd;
        trackingLeave_ = ::TrackMouseEvent(&tme) != FALSE;
      }
      // The GET_X_LPARAM and GET_Y_LPARAM macros keep the sign, which matters while captured: a
      // low word of 0xFFFB is -5 here, where LOWORD would give 65531.
      DispatchMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), ShiftFromKeys(wParam));
      return 0;
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      DispatchMouseLeaveWindow();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      TMouseButton b = msg == WM_LBUTTONDOWN   ? TMouseButton::mbLeft
                       : msg == WM_RBUTTONDOWN ? TMouseButton::mbRight
                                               : TMouseButton::mbMiddle;
      ::SetCapture(hwnd);
      // The window captures the mouse before the handlers run. A handler may call StartSystemMove,
      // which releases the capture, and capturing afterwards would take the mouse back from the
      // move.
      DispatchMouseDown(b, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), ShiftFromKeys(wParam));
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      TMouseButton b = msg == WM_LBUTTONUP   ? TMouseButton::mbLeft
                       : msg == WM_RBUTTONUP ? TMouseButton::mbRight
                                             : TMouseButton::mbMiddle;
      DispatchMouseUp(b, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), ShiftFromKeys(wParam));
      // Released only after the dispatch: ReleaseCapture sends WM_CAPTURECHANGED, which would wipe
      // the press state and lose the click if it came earlier. GetCapture is checked because a
      // handler may have passed the capture on.
      if (buttonsDown_ == 0 && ::GetCapture() == hwnd) ::ReleaseCapture();
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture. When a second button makes this window capture
      // again, the running press must survive.
      if (reinterpret_cast<HWND>(lParam) != hwnd) CancelMouseCapture();
      return 0;
    case WM_CHAR:
      DispatchChar(static_cast<char16_t>(wParam));
      return 0;
    case WM_SETCURSOR: {
      if (LOWORD(lParam) != HTCLIENT) break;
      TControl* c = nullptr;
      // wParam is the window under the pointer. A child window is matched to its control by
      // handle, while graphic controls have no window and are found by position.
      if (reinterpret_cast<HWND>(wParam) != hwnd) {
        c = FindWindowed(*this, reinterpret_cast<HWND>(wParam));
      } else {
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(hwnd, &pt);
        c = ControlAt(pt.x, pt.y);
      }
      if (c && c->Cursor == TCursor::crHandPoint) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32649)));
        return TRUE;
      }
      // For a child window without the hand cursor the default processing goes on, so an edit box
      // can keep its own cursor.
      if (reinterpret_cast<HWND>(wParam) == hwnd) {
        ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)));
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      // lParam is the sending control's handle, zero for menu and accelerator commands; the high
      // word of wParam is the notification code.
      if (lParam) {
        if (TWinControl* c = FindWindowed(*this, reinterpret_cast<HWND>(lParam)))
          c->HandleCommand(HIWORD(wParam));
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      TWinControl* c = FindWindowed(*this, reinterpret_cast<HWND>(lParam));
      if (!c) break;
      HDC dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ColorToRgb(c->Font.Color));
      ::SetBkColor(dc, ColorToRgb(c->Color));
      ::SetDCBrushColor(dc, ColorToRgb(c->Color));
      // The control fills its background with the returned brush. DC_BRUSH is a stock object that
      // takes the colour set just above, so there is nothing to free.
      return reinterpret_cast<intptr_t>(::GetStockObject(DC_BRUSH));
    }
    case WM_CLOSE:
      Close();
      return 0;
    case WM_SYSCOMMAND:
      // The move is only counted here; leaving the switch lets DefWindowProcW carry it out.
      if ((wParam & 0xFFF0) == SC_MOVE) ++SystemMoveCount;
      if ((wParam & 0xFFF0) == SC_MINIMIZE && Application().MainForm() == this) {
        Application().Minimize();
        return 0;
      }
      break;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Windows answers with WM_CAPTURECHANGED to the window that held the mouse, and that is what makes
// the form forget its pressed control.
void ReleaseMouseCapture() { ::ReleaseCapture(); }

}  // namespace setup
