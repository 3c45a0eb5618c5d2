/*
 * Linux versions of the platform functions: arguments are taken as they are, helper programs run
 * through posix_spawnp, and the settings code page is set for the whole process.
 */
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>

#include "platform/codepage.h"
#include "tool_error.h"
#include "tool_platform.h"

extern char** environ;

namespace packtool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

bool StderrIsTerminal() { return isatty(STDERR_FILENO) != 0; }

int EncoderThreads() { return std::thread::hardware_concurrency() > 1 ? 2 : 1; }

void RunProgram(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  // posix_spawnp wants char* but does not change the strings. The pointers borrow from `args`,
  // which outlives the call, and the list must end with a null pointer.
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int started = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  // The error number is the return value; errno is not used for it.
  if (started != 0)
    throw ToolError(kExitSignFailed, "cannot run " + args[0] + ": " + std::strerror(started) +
                                         " (Debian package osslsigncode)");
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs, so EINTR only repeats it.
    if (errno != EINTR) throw ToolError(kExitSignFailed, "waiting for " + args[0] + ": " + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw ToolError(kExitSignFailed, args[0] + " failed (" +
                                         (WIFEXITED(status) ? "exit code " + std::to_string(WEXITSTATUS(status))
                                                            : std::string("killed")) +
                                         ")");
}

void UseSettingsCodePage(std::optional<unsigned> requested) {
  const unsigned codePage = requested.value_or(setup::kCodePageGbk);
  try {
    // A trial conversion: an unsupported page throws here, before the process-wide setting is
    // changed.
    setup::ToCodePage(codePage, u"a");
  } catch (const std::exception&) {
    throw ToolError(kExitUsage, "settings: code page " + std::to_string(codePage) + " is not supported");
  }
  setup::SetHostAnsiCodePage(codePage);
}

void RequirePlanHost() {}

}  // namespace packtool
