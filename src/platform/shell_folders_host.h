// Host side of the special-folder seam: answers from a map that tests fill, and with
// ERROR_INVALID_PARAMETER for a CSIDL not in it, as the shell answers a CSIDL it does not know.
#pragma once

#include <map>
#include <string>

#include "platform/shell_folders.h"

namespace setup {

class HostShellFolders : public IShellFolders {
 public:
  OsValue<std::string> FolderPath(int csidl) override {
    const auto it = folders.find(csidl);
    if (it == folders.end()) return FailedWith(kErrorInvalidParameter);
    return it->second;
  }

  std::map<int, std::string> folders;  // CSIDL -> ANSI path without a trailing backslash
};

}  // namespace setup
