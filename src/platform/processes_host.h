// Host side of the process-start seam: records every request and starts nothing.
// Tests read `requests` and can make starts fail (with ERROR_FILE_NOT_FOUND, as for a program
// that is not there, unless they choose another code), or answer each RunAndWait themselves.
#pragma once

#include <functional>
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
    uint32_t timeoutMs = 0;   // RunAndWait's limit (`wait` is set); 0 for the others
  };

  OsResult StartHidden(const std::string& commandLineAnsi, bool wait) override {
    requests.push_back({commandLineAnsi, wait, {}});
    return Outcome();
  }
  OsResult StartProgram(const std::u16string& path) override {
    requests.push_back({{}, false, path});
    return Outcome();
  }
  OsResult RunAndWait(const std::string& commandLineAnsi, uint32_t timeoutMs) override {
    requests.push_back({commandLineAnsi, true, {}, timeoutMs});
    return onRunAndWait ? onRunAndWait(commandLineAnsi) : Outcome();
  }

  std::vector<Request> requests;
  bool startSucceeds = true;
  uint32_t startError = kErrorFileNotFound;  // the code of a refused start
  // The outcome of a RunAndWait, asked when it starts (a command may change the files first).
  std::function<OsResult(const std::string& commandLine)> onRunAndWait;

 private:
  OsResult Outcome() const { return startSucceeds ? kOsSuccess : FailedWith(startError); }
};

}  // namespace setup
