// Shell-link seam: writes one .lnk file through the shell's link object.
//
// SystemShellLinks() on Windows: CoInitialize (a failure code stops everything, and then
// CoUninitialize is not called), CoCreateInstance(CLSID_ShellLink, CLSCTX_INPROC_SERVER,
// IShellLinkA), SetPath, SetDescription and SetIconLocation(icon, 0) when given, SetShowCmd(5),
// the caller's `beforeSave` step, IPersistFile::Save(linkFile as UTF-16, remember = TRUE),
// Release, CoUninitialize. The setter results are ignored; the result tells the first step that
// stopped the link and the code of the call that failed there.
// On the host: HostShellLinks records the requests and writes nothing.
#pragma once

#include <functional>
#include <string>

#include "platform/os_result.h"

namespace setup {

// How far a link got.
enum class LinkStep {
  Created = 0,
  ComInitFailed = 1,         // CoInitialize gave a failure code
  CreateInstanceFailed = 2,  // no shell link object
  NoPersistFile = 3,         // the object has no IPersistFile
  SaveFailed = 4,            // IPersistFile::Save gave a failure code
};

// The step a link reached and, when that is not Created, the failing call's HRESULT as a code:
// the Win32 code inside it where it wraps one (E_ACCESSDENIED gives 5), else its own bits.
struct LinkResult {
  LinkStep step = LinkStep::Created;
  OsResult error;
  bool ok() const { return step == LinkStep::Created; }
  friend bool operator==(const LinkResult&, const LinkResult&) = default;
};

struct ShellLinkRequest {
  std::string targetAnsi;       // SetPath
  std::string descriptionAnsi;  // SetDescription; empty: not called
  std::string iconFileAnsi;     // SetIconLocation(icon, 0); empty: not called
  std::u16string linkFile;      // IPersistFile::Save
};

class IShellLinks {
 public:
  virtual ~IShellLinks() = default;
  // `beforeSave` runs after the link object is filled and before it is saved (the caller creates
  // the link's folder there); it does not run when COM or the link object is unavailable.
  virtual LinkResult CreateLink(const ShellLinkRequest& request, const std::function<void()>& beforeSave) = 0;
};

IShellLinks& SystemShellLinks();

}  // namespace setup
