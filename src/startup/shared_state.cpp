/*
 * Defines the process-wide variables, which start out empty, zero, false or null, and the reset
 * that returns them to those values.
 */
#include "startup/shared_state.h"

namespace setup {

std::u16string sParam;
std::u16string InstallPath;
std::u16string sOldPath;
int32_t iCode = 0;
std::unique_ptr<TMemoryStream> ResStream;
std::unique_ptr<TStringList> FileList;
std::unique_ptr<TStringList> RegPathList;
std::unique_ptr<TStringList> UninstallCmdList;
std::unique_ptr<TStringList> CmdList;
std::atomic<bool> bRestart{false};
std::atomic<bool> StopThread{false};
TMainForm* MainForm = nullptr;
TWaitForm* WaitForm = nullptr;

// Resetting the owning pointers frees their objects, whereas MainForm and WaitForm are plain
// pointers, so the windows they point to are not destroyed.
void ResetSharedState() {
  sParam.clear();
  InstallPath.clear();
  sOldPath.clear();
  iCode = 0;
  ResStream.reset();
  FileList.reset();
  RegPathList.reset();
  UninstallCmdList.reset();
  CmdList.reset();
  bRestart = false;
  StopThread = false;
  MainForm = nullptr;
  WaitForm = nullptr;
}

}  // namespace setup
