// Host side of the library seam: a library "loads" when its path is in `libraries`; its exports
// answer with fixed texts. Tests read `loads` and `calls`.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/libraries.h"

namespace setup {

class HostLibraries : public ILibraries {
 public:
  using Exports = std::map<std::string, std::string>;  // export name -> text it writes

  OsValue<std::unique_ptr<ILoadedLibrary>> Load(const std::u16string& fullPath) override;

  std::map<std::u16string, Exports> libraries;
  std::vector<std::u16string> loads;  // every path asked for, as given
  std::vector<std::string> calls;  // every export called, in order
  int freed = 0;                   // libraries released
};

}  // namespace setup
