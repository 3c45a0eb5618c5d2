// The application object over Win32: a hidden owner window that carries the task-bar button,
// ordinary GetMessage/DispatchMessage loops, key preview for forms.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/gdi_win32.h"
#include "platform/libraries.h"
#include "platform/text.h"

namespace setup {

namespace {

LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Restoring shows the forms and closing asks the main form: their handlers run here, and no
  // exception of theirs may cross the window procedure.
  try {
    switch (msg) {
      case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_RESTORE) {
          LRESULT r = ::DefWindowProcW(hwnd, msg, wParam, lParam);
          Application().Restore();
          return r;
        }
        break;
      case WM_CLOSE:
        if (TForm* main = Application().MainForm()) {
          main->Close();
          return 0;
        }
        break;
      default:
        break;
    }
  } catch (...) {
    Application().HandleException();
    return 0;
  }
  return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

// The form whose window is, or contains, `hwnd`.
TForm* FormOf(HWND hwnd) {
  HWND root = ::GetAncestor(hwnd, GA_ROOT);
  if (!root) return nullptr;
  wchar_t cls[64] = {};
  ::GetClassNameW(root, cls, 64);
  if (wcscmp(cls, kFormClass) != 0) return nullptr;
  return reinterpret_cast<TForm*>(::GetWindowLongPtrW(root, GWLP_USERDATA));
}

// comctl32 is not one of the KnownDLLs, so it is not in the import table (a copy beside the setup
// would be loaded before the entry runs): it is loaded from the system folder (the version 6
// that the manifest names) and stays loaded for the process, since its classes live in it.
void RegisterCommonControls() {
  const HMODULE comctl32 = LoadSystemLibrary(L"comctl32.dll");
  if (!comctl32) return;
  using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  const auto init = reinterpret_cast<InitFn>(reinterpret_cast<void*>(::GetProcAddress(comctl32, "InitCommonControlsEx")));
  if (!init) return;
  INITCOMMONCONTROLSEX icc{};
  icc.dwSize = sizeof(icc);
  icc.dwICC = ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES;
  init(&icc);
}

}  // namespace

struct TApplication::HostQueue {};
TApplication::TApplication() = default;
TApplication::~TApplication() = default;

void TApplication::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  RegisterCommonControls();
  HINSTANCE inst = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = FormWndProc;
  wc.hInstance = inst;
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
  // Icon group 1 is the application icon; the small one (title bar, task bar) is its own size.
  wc.hIcon = ::LoadIconW(inst, MAKEINTRESOURCEW(1));
  wc.hIconSm = static_cast<HICON>(::LoadImageW(inst, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                                               ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  wc.lpszClassName = kFormClass;
  ::RegisterClassExW(&wc);
  WNDCLASSEXW ac{};
  ac.cbSize = sizeof(ac);
  ac.lpfnWndProc = AppWndProc;
  ac.hInstance = inst;
  ac.hIcon = wc.hIcon;
  ac.hIconSm = wc.hIconSm;
  ac.lpszClassName = kAppClass;
  ::RegisterClassExW(&ac);
  // Zero-sized, so it shows nothing but its task-bar button once shown by Run.
  appWnd_ = ::CreateWindowExW(0, kAppClass, W(title_),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                              nullptr, nullptr, inst, nullptr);
}

void TApplication::SetTitle(const std::u16string& title) {
  title_ = title;
  if (appWnd_) ::SetWindowTextW(static_cast<HWND>(appWnd_), W(title_));
}

std::u16string TApplication::ExeName() const {
  wchar_t path[MAX_PATH * 2] = {};
  DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  return std::u16string(reinterpret_cast<const char16_t*>(path), n);
}

void TApplication::HostPost(TForm*, unsigned, uintptr_t, intptr_t) {}

static bool Deliver(MSG& msg) {
  if (msg.message == WM_CHAR) {
    // Key preview: the form sees characters typed into its child windows first.
    TForm* form = FormOf(msg.hwnd);
    if (form && form->KeyPreview && static_cast<void*>(msg.hwnd) != form->Handle()) {
      char16_t ch = static_cast<char16_t>(msg.wParam);
      form->KeyPress(ch);
      if (ch == 0) return true;
      msg.wParam = ch;
    }
  }
  ::TranslateMessage(&msg);
  ::DispatchMessageW(&msg);
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    Deliver(msg);
  }
}

bool TApplication::HandleOneMessage() {
  if (terminated_) return false;
  MSG msg;
  BOOL r = ::GetMessageW(&msg, nullptr, 0, 0);
  if (r == 0 || r == -1) {
    terminated_ = true;
    return false;
  }
  Deliver(msg);
  return !terminated_;
}

bool TApplication::HostIdleStep() { return false; }

void TApplication::Run() {
  Initialize();
  if (appWnd_ && !MainFormOnTaskBar) ::ShowWindow(static_cast<HWND>(appWnd_), SW_SHOWNOACTIVATE);
  if (mainForm_ && !terminated_) mainForm_->Show();
  while (!terminated_ && mainForm_) HandleOneMessage();
  while (!created_.empty()) created_.pop_back();
  mainForm_ = nullptr;
}

void TApplication::Terminate() {
  terminated_ = true;
  ::PostQuitMessage(0);
}

void TApplication::Minimize() {
  if (minimized_) return;
  minimized_ = true;
  hiddenByMinimize_.clear();
  for (TForm* f : forms_)
    if (f->Visible()) {
      hiddenByMinimize_.push_back(f);
      f->Hide();
    }
  if (appWnd_) ::ShowWindow(static_cast<HWND>(appWnd_), SW_MINIMIZE);
}

void TApplication::Restore() {
  if (!minimized_) return;
  minimized_ = false;
  for (TForm* f : hiddenByMinimize_)
    if (std::find(forms_.begin(), forms_.end(), f) != forms_.end()) f->Show();
  hiddenByMinimize_.clear();
}

void TApplication::AdvanceTime(uint32_t) {}

}  // namespace setup
