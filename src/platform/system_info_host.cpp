#include <unistd.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "platform/codepage.h"
#include "platform/system_info.h"

namespace setup {

namespace {

// A Windows 10 process with administrator rights: every probe succeeds, the mutex is always new.
class HostSystemInfo final : public ISystemInfo {
 public:
  std::string CommandLineAnsi() override {
    // The program's own path, as Windows starts a program with no arguments (quoted).
    return "\"" + ToAnsi(OwnModulePath()) + "\"";
  }

  std::u16string OwnModulePath() override {
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return {};
    return FromUtf8(std::string(buffer.data(), static_cast<size_t>(n)));
  }

  VersionRead ReadWindowsVersion() override { return {true, 10, 0}; }

  MutexCreation CreateSingleInstanceMutex(const std::string&) override { return {true, 0}; }
  void CloseSingleInstanceMutex() override {}

  OsResult OpenRightsProbeKey() override { return kOsSuccess; }
  OsResult SetRightsProbeValue() override { return kOsSuccess; }
  OsResult DeleteRightsProbeValue() override { return kOsSuccess; }
  void CloseRightsProbeKey() override {}
};

}  // namespace

ISystemInfo& SystemInfo() {
  static HostSystemInfo info;
  return info;
}

}  // namespace setup
