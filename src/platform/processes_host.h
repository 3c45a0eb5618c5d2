// Host side of the process-start seam: records every request and starts nothing.
// Tests read `requests` and can make starts fail.
#pragma once

#include <string>
#include <vector>

#include "platform/processes.h"

namespace setup {

class HostProcesses : public IProcesses {
 public:
  struct Request {
    std::string commandLine;  // ANSI, as CreateProcessA would get it; empty for StartProgram
    bool wait = false;
    std::u16string program;   // StartProgram's path; empty for StartHidden
  };

  bool StartHidden(const std::string& commandLineAnsi, bool wait) override {
    requests.push_back({commandLineAnsi, wait, {}});
    return startSucceeds;
  }
  bool StartProgram(const std::u16string& path) override {
    requests.push_back({{}, false, path});
    return startSucceeds;
  }

  std::vector<Request> requests;
  bool startSucceeds = true;
};

}  // namespace setup
