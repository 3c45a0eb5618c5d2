// The uninstaller's log ("/log=<file>", platform/log_file.h): the command line, the question and
// its answer, every message, what the removal did (each file, value, key and folder removed or
// left, with the Win32 error), and last the exit code by name and number.
#pragma once

#include <string>
#include <vector>

#include "platform/log_file.h"
#include "uninstall/uninstaller.h"

namespace setup {

// "FilesRemain (9)".
std::u16string DescribeUninstallExitCode(UninstallExitCode code);

// One line for each thing the removal did or could not do, in the report's order.
std::vector<std::u16string> DescribeRemoval(const RemovalReport& report);

// A view that writes its questions, answers and messages into `log`, then passes them on to
// `inner`. Both must outlive it.
class LoggingUninstallView final : public IUninstallView {
 public:
  LoggingUninstallView(IUninstallView& inner, TLogWriter& log) : inner_(inner), log_(log) {}
  bool Confirm(const std::u16string& text) override;
  void ShowMessage(const std::u16string& text, bool warning) override;
  void Progress(const std::u16string& status, int percent) override { inner_.Progress(status, percent); }

 private:
  IUninstallView& inner_;
  TLogWriter& log_;
};

}  // namespace setup
