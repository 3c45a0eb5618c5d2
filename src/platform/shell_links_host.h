// Host side of the shell-link seam: records each request, runs `beforeSave` as the real one does
// on the way to a save, and answers with `result`.
#pragma once

#include <vector>

#include "platform/shell_links.h"

namespace setup {

class HostShellLinks : public IShellLinks {
 public:
  LinkResult CreateLink(const ShellLinkRequest& request, const std::function<void()>& beforeSave) override {
    requests.push_back(request);
    const bool reachesSave = result == LinkResult::Created || result == LinkResult::NoPersistFile ||
                             result == LinkResult::SaveFailed;
    if (reachesSave && beforeSave) beforeSave();
    return result;
  }

  std::vector<ShellLinkRequest> requests;
  LinkResult result = LinkResult::Created;
};

}  // namespace setup
