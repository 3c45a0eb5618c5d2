#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/shell_links.h"
#include "platform/text.h"
#include "platform/win32_handles.h"

namespace setup {
namespace {

class Win32ShellLinks : public IShellLinks {
 public:
  LinkResult CreateLink(const ShellLinkRequest& request, const std::function<void()>& beforeSave) override {
    ComScope com;
    if (!com.Ok()) return LinkResult::ComInitFailed;
    // The interface owners are declared after the scope, so they are released before CoUninitialize.
    ComPtr<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                  reinterpret_cast<void**>(link.Put())))) {
      return LinkResult::CreateInstanceFailed;
    }
    link.Get()->SetPath(request.targetAnsi.c_str());
    if (!request.descriptionAnsi.empty()) link.Get()->SetDescription(request.descriptionAnsi.c_str());
    if (!request.iconFileAnsi.empty()) link.Get()->SetIconLocation(request.iconFileAnsi.c_str(), 0);
    link.Get()->SetShowCmd(SW_SHOW);
    if (beforeSave) beforeSave();
    ComPtr<IPersistFile> file;
    if (FAILED(link.Get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.Put())))) {
      return LinkResult::NoPersistFile;
    }
    if (FAILED(file.Get()->Save(W(request.linkFile), TRUE))) return LinkResult::SaveFailed;
    return LinkResult::Created;
  }
};

}  // namespace

IShellLinks& SystemShellLinks() {
  static Win32ShellLinks links;
  return links;
}

}  // namespace setup
