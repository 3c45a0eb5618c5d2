#include "cmdline/setup_switches.h"

#include "cmdline/switches.h"

namespace setup {
namespace {

constexpr SwitchEntry kSetupSwitches[] = {
    {u"/s", SwitchPlace::Anywhere},
    {u"/d=", SwitchPlace::Anywhere},
    {u"/?", SwitchPlace::Anywhere},
};

}  // namespace

SetupCommandLine ParseSetupCommandLine(std::u16string_view sParam) {
  const Switches switches = ReadSwitches(sParam, kSetupSwitches);
  SetupCommandLine line;
  line.bSilent = switches.Has(u"/s");
  line.sCmdPath = switches.Value(u"/d=");
  line.bHelp = switches.Has(u"/?");
  return line;
}

}  // namespace setup
