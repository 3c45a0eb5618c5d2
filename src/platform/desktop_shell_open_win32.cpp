/*
 * Starts a file from an elevated process by having the running desktop shell launch it through COM
 * automation. One function walks a chain of interfaces, each obtained from the one before, and
 * returns at the first failure with that step's code. Scoped objects hold the interfaces and
 * strings, so an early return needs no cleanup.
 */
#include "platform/desktop_shell_open_win32.h"

#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

// `iid` must be the id of `I`: the cast to void** hides a mismatch from the compiler.
template <typename I>
HRESULT Query(IUnknown* from, REFIID iid, ComPtr<I>& to) {
  return from->QueryInterface(iid, reinterpret_cast<void**>(to.Put()));
}

// BSTR text: SysFreeString.
using UniqueBstr = UniqueHandle<FreedMemoryTraits<OLECHAR, &::SysFreeString>>;

// An argument that says "not given" to an automation method.
VARIANT NoArgument() {
  VARIANT v;
  ::VariantInit(&v);
  // VT_EMPTY owns nothing, so these variants need no VariantClear.
  return v;
}

}  // namespace

OsResult ShellExecuteThroughDesktop(const std::u16string& file) {
  // Declared before the interface pointers, so it is destroyed after they have been released.
  const ComScope com(COINIT_APARTMENTTHREADED);
  if (!com.Ok()) return FromHresult(com.Result());

  ComPtr<IShellWindows> windows;
  HRESULT hr = ::CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                  reinterpret_cast<void**>(windows.Put()));
  if (FAILED(hr)) return FromHresult(hr);

  VARIANT location = NoArgument();
  VARIANT root = NoArgument();
  long desktopWindow = 0;
  ComPtr<IDispatch> desktop;
  hr = windows.Get()->FindWindowSW(&location, &root, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, desktop.Put());
  // S_FALSE counts as success for FAILED, so it is tested first; otherwise the null `desktop`
  // would be used below.
  if (hr == S_FALSE || (SUCCEEDED(hr) && !desktop)) return FailedWith(kErrorNotSupported);  // no desktop shell
  if (FAILED(hr)) return FromHresult(hr);

  ComPtr<IServiceProvider> provider;
  if (FAILED(hr = Query(desktop.Get(), IID_IServiceProvider, provider))) return FromHresult(hr);
  ComPtr<IShellBrowser> browser;
  hr = provider.Get()->QueryService(SID_STopLevelBrowser, IID_IShellBrowser, reinterpret_cast<void**>(browser.Put()));
  if (FAILED(hr)) return FromHresult(hr);
  ComPtr<IShellView> view;
  if (FAILED(hr = browser.Get()->QueryActiveShellView(view.Put()))) return FromHresult(hr);
  ComPtr<IDispatch> background;
  hr = view.Get()->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(background.Put()));
  if (FAILED(hr)) return FromHresult(hr);
  ComPtr<IShellFolderViewDual> folderView;
  if (FAILED(hr = Query(background.Get(), IID_IShellFolderViewDual, folderView))) return FromHresult(hr);
  ComPtr<IDispatch> application;
  if (FAILED(hr = folderView.Get()->get_Application(application.Put()))) return FromHresult(hr);
  if (!application) return FailedWith(kErrorNotSupported);
  ComPtr<IShellDispatch2> shell;
  if (FAILED(hr = Query(application.Get(), IID_IShellDispatch2, shell))) return FromHresult(hr);

  const UniqueBstr fileText(::SysAllocStringLen(W(file), static_cast<UINT>(file.size())));
  const UniqueBstr verb(::SysAllocString(L"open"));
  if (!fileText || !verb) return FailedWith(kErrorNotEnoughMemory);
  VARIANT arguments = NoArgument();
  VARIANT folder = NoArgument();
  VARIANT operation = NoArgument();
  operation.vt = VT_BSTR;
  // Calling VariantClear on `operation` would free the string a second time.
  operation.bstrVal = verb.Get();  // still owned by `verb`
  VARIANT show = NoArgument();
  show.vt = VT_I4;
  show.lVal = SW_SHOWNORMAL;

  // The program the desktop starts may bring its window to the front.
  DWORD desktopProcess = 0;
  ::GetWindowThreadProcessId(reinterpret_cast<HWND>(static_cast<LONG_PTR>(desktopWindow)), &desktopProcess);
  // This has to precede ShellExecute, as the started program may show its window before that call
  // returns. The id stays 0 when the handle names no window, and the launch then goes ahead
  // without the grant.
  if (desktopProcess) ::AllowSetForegroundWindow(desktopProcess);

  return FromHresult(shell.Get()->ShellExecute(fileText.Get(), arguments, folder, operation, show));
}

}  // namespace setup
