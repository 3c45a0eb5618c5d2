// A top-level window: borderless (the setup's windows are all skinned), optionally on top,
// centred at first show, double-buffered (every paint renders the whole client area into an
// off-screen bitmap, then copies it), with an optional window region, key preview, custom
// message handling and a modal show with its own message loop.
//
// The form's client area equals its size (no border). Its graphic children are painted in
// stacking order onto the buffer filled with Color; windowed children are real child windows.
//
// Mouse routing (shared by the Win32 window procedure and by headless tests through the
// Dispatch* functions): the top-most visible, enabled graphic control under the pointer gets the
// mouse; panels pass it to their children, a panel itself gets it where no child is hit; the form
// gets it where no control is. A press captures the pressed control until every button is up;
// a left press and release on the same control is a click (before its mouse-up). Enter and leave
// notifications follow the control under the pointer (not while captured).
//
// Derived forms build their controls in their constructor and call their creation handler at
// its end; the destroy handler from their destructor.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/bitmap.h"
#include "forms/control.h"
#include "forms/region.h"

namespace setup {

enum class TCloseAction { caNone, caHide, caFree };
enum class TFormPosition { poDesigned, poScreenCenter };

using TKeyPressEvent = std::function<void(TControl* sender, char16_t& key)>;
using TCloseEvent = std::function<void(TControl* sender, TCloseAction& action)>;

class TForm : public TControl {
 public:
  TForm();
  ~TForm() override;

  std::u16string Caption;            // window text (never visible without a title bar)
  // Sets Caption and, when the window exists, its text (plain writes to Caption reach the
  // window only when it is created).
  void SetCaption(const std::u16string& caption);
  bool StayOnTop = false;            // WS_EX_TOPMOST
  bool MinimizeBox = false;          // system menu with minimise (for the task-bar menu)
  TFormPosition Position = TFormPosition::poScreenCenter;
  bool DoubleBuffered = true;        // always double-buffered; kept for the layout's sake
  bool KeyPreview = false;           // KeyPress sees every character typed in the form first
  TKeyPressEvent OnKeyPress;
  TCloseEvent OnClose;

  void SetClientSize(int w, int h) { SetBounds(Left(), Top(), w, h); }
  int ClientWidth() const { return Width(); }
  int ClientHeight() const { return Height(); }
  void SetBounds(int left, int top, int width, int height) override;
  void SetVisible(bool v) override;

  // Creates the window now if it does not exist yet (host: marks it created).
  void HandleNeeded();
  bool HandleAllocated() const;
#ifdef _WIN32
  void* Handle();  // HWND; creates the window when needed
#endif

  // Shows modally: disables the application's other windows, runs a message loop until
  // ModalResult is not mrNone, the form is hidden or the application terminates, hides the
  // form, enables the others again and returns ModalResult.
  int ShowModal();
  int ModalResult = mrNone;
  bool Modal() const { return modal_; }

  // Closes: OnClose (action caHide by default); caNone stops; a modal form gets ModalResult
  // mrCancel (unless already set); the main form terminates the application; others hide.
  void Close();

  // Window region: hands a copy to the window (Windows: SetWindowRgn with redraw; the window owns
  // the HRGN from then on). Empty optional = no region (the whole rectangle).
  void SetWindowRegion(std::optional<TRegion> region);
  const std::optional<TRegion>& WindowRegion() const { return region_; }

  // Window messages. Every message to the form's window goes first to HandleMessage; set
  // `handled` to stop the default processing, returning the message's result. Runs on the UI
  // thread only. Host: messages arrive through Perform and PostMessage.
  virtual intptr_t HandleMessage(unsigned msg, uintptr_t wParam, intptr_t lParam, bool& handled);
  // Sends a message and returns its result (Windows: SendMessageW).
  intptr_t Perform(unsigned msg, uintptr_t wParam, intptr_t lParam);
  // Queues a message for the form from any thread (Windows: PostMessageW); false when refused.
  bool PostMessage(unsigned msg, uintptr_t wParam, intptr_t lParam);

  // Releases the mouse capture and starts the platform's window move with the mouse
  // (WM_SYSCOMMAND 0xF012, lParam 0). Host: recorded in SystemMoveCount.
  void StartSystemMove();
  int SystemMoveCount = 0;  // host: number of system move commands received

  // Key handling: KeyPress runs for each typed character when KeyPreview is on (and for
  // characters typed into the form itself). Default: OnKeyPress.
  virtual void KeyPress(char16_t& key);

  // Routing entry points (form client coordinates), used by the window procedure and by tests.
  void DispatchMouseMove(int x, int y, TShiftState shift = 0);
  void DispatchMouseDown(TMouseButton button, int x, int y, TShiftState shift = 0);
  void DispatchMouseUp(TMouseButton button, int x, int y, TShiftState shift = 0);
  void DispatchMouseLeaveWindow();
  void DispatchChar(char16_t ch);
  // Forgets the capture without a mouse-up (the platform took the mouse, e.g. a system move).
  void CancelMouseCapture();
  // Convenience for tests: move to, press and release the left button at the centre of `c`.
  void ClickControl(TControl& c);

  // The graphic control the mouse would reach at (x, y), or nullptr for the form itself.
  TControl* ControlAt(int x, int y);

  // Renders the client area (colour, then graphic controls) onto `target`, resized to the form.
  void PaintTo(TBitmap& target, bool recording = false, std::vector<TCanvasOp>* log = nullptr);
  // Repaints the part of the client area (form coordinates); whole form when empty.
  void InvalidateRect(const TRect& r);
  void Invalidate() override { InvalidateRect({}); }
  // Paints pending invalid parts now (Windows: UpdateWindow).
  void Update();

  // Windows: the window procedure's per-form part, and the window's handle as it is created.
  // Not for callers.
  intptr_t WindowProc(unsigned msg, uintptr_t wParam, intptr_t lParam);
  void AttachWindow(void* hwnd) { hwnd_ = hwnd; }

 protected:
  // Called when the window is created, before it is first shown.
  virtual void CreateWnd();
  void UpdateWindowPlacement() override;

 private:
  void PaintControl(TControl& c, TCanvas& canvas, int ox, int oy, const TRect& clip);
  TControl* HitChild(TControl& container, int x, int y, int& lx, int& ly);
  void CreateChildWindows(TControl& c);
  void DestroyChildWindows(TControl& c);

  void* hwnd_ = nullptr;
  bool created_ = false;  // host
  bool modal_ = false;
  bool shownOnce_ = false;
  std::optional<TRegion> region_;
  TControl* mouseControl_ = nullptr;    // under the pointer (enter/leave)
  TControl* captureControl_ = nullptr;  // pressed
  TControl* clickControl_ = nullptr;    // got the left press
  unsigned buttonsDown_ = 0;
  bool leftPressed_ = false;
  bool trackingLeave_ = false;
  TBitmap buffer_;

  friend class TControl;
  friend class TWinControl;
};

// Releases the mouse capture of the UI thread (Windows: ReleaseCapture; host: every form
// forgets its pressed control).
void ReleaseMouseCapture();

}  // namespace setup
