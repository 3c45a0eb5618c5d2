// The setup's command line: the parameter part after its own file name, then the switches "/s"
// and "/d=" and the install folder made from them. Input: the ANSI command line (code page 936).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cmdline/setup_switches.h"
#include "platform/codepage.h"
#include "run/install_rules.h"
#include "cmdline/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view commandLine(reinterpret_cast<const char*>(data), size);
  const std::string_view parameters = setup::ParameterPart(commandLine);
  // The parameter part lies inside the command line and runs to its end, or to a NUL (a C
  // string's end).
  const char* end = parameters.data() + parameters.size();
  if (parameters.data() < commandLine.data() || end > commandLine.data() + commandLine.size()) std::abort();
  if (end != commandLine.data() + commandLine.size() && *end != '\0') std::abort();

  const std::u16string sParam = setup::FromCodePage(setup::kCodePageGbk, std::string(parameters));
  const setup::SetupCommandLine options = setup::ParseSetupCommandLine(sParam);
  // The folder is one argument's text with its quotes removed: no quote, no blank outside them.
  if (options.sCmdPath.find(u'"') != std::u16string::npos) std::abort();
  if (options.sCmdPath.size() > sParam.size()) std::abort();
  const std::u16string folder = setup::DefaultInstallPath(options.sCmdPath, u"C:\\Program Files");
  if (folder.empty() || folder.back() != u'\\') std::abort();
  if (!options.sCmdPath.empty()) setup::NormaliseInstallPath(options.sCmdPath);
  return 0;
}
