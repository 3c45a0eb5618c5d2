// Host side of the library seam: a library "loads" when its ANSI path is in `libraries`; its
// exports answer with fixed texts. Tests read `loads` and `calls`.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/libraries.h"

namespace setup {

class HostLibraries : public ILibraries {
 public:
  using Exports = std::map<std::string, std::string>;  // export name -> text it writes

  OsValue<std::unique_ptr<ILoadedLibrary>> Load(const std::string& pathAnsi) override;

  std::map<std::string, Exports> libraries;
  std::vector<std::string> loads;  // every path asked for
  std::vector<std::string> calls;  // every export called, in order
  int freed = 0;                   // libraries released
};

}  // namespace setup
