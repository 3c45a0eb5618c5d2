// The switches of setup.exe, read by the switch grammar (switches.h) from the parameter part of
// its command line: each a whole argument, in any letter case, quoted or not.
#pragma once

#include <string>
#include <string_view>

namespace setup {

struct SetupCommandLine {
  bool bSilent = false;     // "/s": unattended install
  std::u16string sCmdPath;  // the folder after "/d=", in the letter case typed; empty when none
  bool bHelp = false;       // "/?": show the switches and exit codes, install nothing
  std::u16string logFile;   // the file after "/log=": the run's log; empty when none
};

// "/d=" and "/log=" take the rest of their argument: `/d="C:\Some Where"` and
// `"/d=C:\Some Where"` both give C:\Some Where; an unquoted folder ends at the first blank.
SetupCommandLine ParseSetupCommandLine(std::u16string_view sParam);

}  // namespace setup
