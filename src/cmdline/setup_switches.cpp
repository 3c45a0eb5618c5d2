/*
 * Matches the parameter text against one table, then copies the findings into a plain struct.
 */
#include "cmdline/setup_switches.h"

#include "cmdline/switches.h"

namespace setup {
namespace {

// Each name queried below must stand here, or its lookup throws std::logic_error.
constexpr SwitchEntry kSetupSwitches[] = {{u"/s"}, {u"/d="}, {u"/?"}, {u"/log="}};

}  // namespace

SetupCommandLine ParseSetupCommandLine(std::u16string_view sParam) {
  const Switches switches = ReadSwitches(sParam, kSetupSwitches);
  SetupCommandLine line;
  line.bSilent = switches.Has(u"/s");
  line.sCmdPath = switches.Value(u"/d=");
  line.bHelp = switches.Has(u"/?");
  line.logFile = switches.Value(u"/log=");
  return line;
}

}  // namespace setup
