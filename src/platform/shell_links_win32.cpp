/*
 * Fills a shell link object through COM and saves it as a file. Each step that can stop the link
 * returns its own LinkStep with the converted HRESULT, and the local owners clean up on every
 * path.
 */
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/shell_links.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class Win32ShellLinks : public IShellLinks {
 public:
  LinkResult CreateLink(const ShellLinkRequest& request, const std::function<void()>& beforeSave) override {
    ComScope com;
    if (!com.Ok()) return {LinkStep::ComInitFailed, FromHresult(com.Result())};
    // The interface owners are declared after the scope, so they are released before CoUninitialize.
    ComPtr<IShellLinkA> link;
    const HRESULT created = ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                               reinterpret_cast<void**>(link.Put()));
    if (FAILED(created)) return {LinkStep::CreateInstanceFailed, FromHresult(created)};
    link.Get()->SetPath(request.targetAnsi.c_str());
    if (!request.descriptionAnsi.empty()) link.Get()->SetDescription(request.descriptionAnsi.c_str());
    if (!request.iconFileAnsi.empty()) link.Get()->SetIconLocation(request.iconFileAnsi.c_str(), 0);
    link.Get()->SetShowCmd(SW_SHOW);
    // Runs before the IPersistFile query, so its effects remain even when that query or the save
    // then fails.
    if (beforeSave) beforeSave();
    ComPtr<IPersistFile> file;
    // Asks the same object for its second interface, so Save writes what the setters above stored.
    const HRESULT queried = link.Get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put()));
    if (FAILED(queried)) return {LinkStep::NoPersistFile, FromHresult(queried)};
    // TRUE makes the saved path the object's current file.
    const HRESULT saved = file.Get()->Save(W(request.linkFile), TRUE);
    if (FAILED(saved)) return {LinkStep::SaveFailed, FromHresult(saved)};
    return {};
  }
};

}  // namespace

IShellLinks& SystemShellLinks() {
  static Win32ShellLinks links;
  return links;
}

}  // namespace setup
