// The predefined key of a registry root, for the Win32 implementations that open keys under it.
// A root the command list does not name exactly is RegRoot::LocalMachine by then (parse rule).
#pragma once

#include <windows.h>

#include "platform/registry.h"

namespace setup {

inline HKEY RootHandle(RegRoot root) {
  switch (root) {
    case RegRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegRoot::Users: return HKEY_USERS;
    case RegRoot::LocalMachine: break;
  }
  return HKEY_LOCAL_MACHINE;
}

}  // namespace setup
