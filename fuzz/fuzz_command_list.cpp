// The package's command list, loaded as the worker loads it, described line by line as packtool
// list shows it, and run as the install actions run it, through recording seams: registry writes,
// links, launches and uninstall lines are only recorded. Input: the command list's bytes.
#include <cstdint>
#include <string_view>

#include "actions/command_list.h"
#include "actions/install_command.h"
#include "fuzz_seams.h"
#include "platform/codepage.h"
#include "session/install_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool codePageSet = (setup::SetHostAnsiCodePage(setup::kCodePageGbk), true);
  (void)codePageSet;
  setup::InstallSession session;
  session.CreateLists();
  session.InstallPath = u"C:\\Program Files\\Corbelwick\\";
  session.CmdList->LoadFromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const std::u16string& line : session.CmdList->Lines())
    setup::DescribeInstallCommand(setup::ParseInstallCommand(line));

  setup::fuzzing::RecordingSystem system;
  setup::fuzzing::RecordingView view;
  setup::TStringList execList;
  setup::ActionContext context{session, view, execList, system.Get()};
  setup::RunCommandPass(context);
  return 0;
}
