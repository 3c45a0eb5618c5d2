/*
 * Windows versions of the platform functions: arguments come from the wide command line, while
 * signing and plan end in a ToolError.
 */
#include <windows.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/codepage.h"
#include "tool_error.h"
#include "tool_platform.h"

namespace packtool {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> utf8;
  // wchar_t is 16 bits wide on Windows, so each argument can be read as UTF-16 directly.
  for (int i = 0; i < count; ++i) utf8.push_back(setup::ToUtf8(std::u16string(reinterpret_cast<const char16_t*>(wide[i]))));
  // CommandLineToArgvW returns the pointers and their strings in one block, so one LocalFree
  // releases both, and only after the loop has copied them.
  LocalFree(wide);
  return utf8;
}

bool StderrIsTerminal() { return _isatty(_fileno(stderr)) != 0; }

int EncoderThreads() { return 1; }

void RunProgram(const std::vector<std::string>&) {
  throw ToolError(kExitSignFailed, "--sign-cert: signing runs on Linux (osslsigncode); sign this setup with signtool");
}

void UseSettingsCodePage(std::optional<unsigned> requested) {
  // Naming the system's own code page is accepted and changes nothing; any other number is
  // refused.
  if (requested && *requested != setup::AnsiCodePage()) {
    throw ToolError(kExitUsage, "settings: on Windows the system code page (" + std::to_string(setup::AnsiCodePage()) +
                                    ") is used; --codepage " + std::to_string(*requested) + " is not available");
  }
}

void RequirePlanHost() { throw ToolError(kExitHostOnly, "plan runs on the build host (Linux) only"); }

}  // namespace packtool
