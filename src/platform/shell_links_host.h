// Host side of the shell-link seam: records each request, runs `beforeSave` as the real one does
// on the way to a save, and stops at `stopAt` with `error` (Created: success).
#pragma once

#include <vector>

#include "platform/shell_links.h"

namespace setup {

class HostShellLinks : public IShellLinks {
 public:
  LinkResult CreateLink(const ShellLinkRequest& request, const std::function<void()>& beforeSave) override {
    requests.push_back(request);
    const bool reachesSave =
        stopAt == LinkStep::Created || stopAt == LinkStep::NoPersistFile || stopAt == LinkStep::SaveFailed;
    if (reachesSave && beforeSave) beforeSave();
    if (stopAt == LinkStep::Created) return {};
    return {stopAt, error};
  }

  std::vector<ShellLinkRequest> requests;
  LinkStep stopAt = LinkStep::Created;
  OsResult error = FailedWith(kErrorAccessDenied);  // the code of a link that stops
};

}  // namespace setup
