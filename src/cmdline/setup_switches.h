// The switches of setup.exe, read by the switch grammar (switches.h) from the parameter part of
// its command line.
#pragma once

#include <string>
#include <string_view>

namespace setup {

struct SetupCommandLine {
  bool bSilent = false;     // "/s": unattended install
  std::u16string sCmdPath;  // the folder after "/d=", in the letter case typed; empty when none
  bool bHelp = false;       // "/?": show the switches and exit codes, install nothing
};

// All three are read anywhere in the text, in any letter case (SwitchPlace::Anywhere): "/silent"
// and "/d=C:/src" count as "/s". "/d=" takes a quoted folder up to the closing quote (none when
// there is none) or an unquoted one up to the first blank.
SetupCommandLine ParseSetupCommandLine(std::u16string_view sParam);

}  // namespace setup
