// Host side of the process-start seam: records every request and starts nothing.
// Tests read `requests` and can make starts fail (with ERROR_FILE_NOT_FOUND, as for a program
// that is not there, unless they choose another code).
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

  OsResult StartHidden(const std::string& commandLineAnsi, bool wait) override {
    requests.push_back({commandLineAnsi, wait, {}});
    return Outcome();
  }
  OsResult StartProgram(const std::u16string& path) override {
    requests.push_back({{}, false, path});
    return Outcome();
  }

  std::vector<Request> requests;
  bool startSucceeds = true;
  uint32_t startError = kErrorFileNotFound;  // the code of a refused start

 private:
  OsResult Outcome() const { return startSucceeds ? kOsSuccess : FailedWith(startError); }
};

}  // namespace setup
