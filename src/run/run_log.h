// The run's log ("/log=<file>"): each step of an install run (run_step.h) as one line of text, in
// English with the run's own texts (paths, messages, registry data) as they are, and the listener
// that writes those lines into a log (platform/log_file.h). The log is a listener of the run
// (TInstallRun::AddListener): the run does not know it is there.
#pragma once

#include <functional>
#include <string>

#include "platform/log_file.h"
#include "run/run_step.h"

namespace setup {

// One line that says what happened, with its outcome ("file written: C:\...\a.dll (1024 bytes)",
// "file not written: ... error 112").
std::u16string DescribeStep(const RunStep& step);

// "Installed (0)": an exit code by name and number.
std::u16string DescribeExitCode(SetupExitCode code);

// Writes DescribeStep of each step into `log`, which must outlive the listener.
std::function<void(const RunStep&)> LogListener(TLogWriter& log);

}  // namespace setup
