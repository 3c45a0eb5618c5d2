/*
 * Allocates the session's four text lists, so pointers taken from earlier ones dangle after a
 * repeat call.
 */
#include "session/install_session.h"

namespace setup {

void InstallSession::CreateLists() {
  FileList = std::make_unique<TStringList>();
  RegPathList = std::make_unique<TStringList>();
  UninstallCmdList = std::make_unique<TStringList>();
  CmdList = std::make_unique<TStringList>();
}

}  // namespace setup
