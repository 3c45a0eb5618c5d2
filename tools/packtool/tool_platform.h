// What packtool does differently on the build host (Linux) and on Windows, where it is built too:
// its arguments, its console, the encoder's threads, running a helper program, the settings
// file's code page, and whether plan can run. tool_platform_host.cpp and tool_platform_win32.cpp.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace packtool {

// The process's arguments in UTF-8: on the host argv as given; on Windows the wide command line
// split as CommandLineToArgvW splits it, or argv when that fails.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// True when the standard error stream is a terminal (progress is drawn there then).
bool StderrIsTerminal();

// The LZMA encoder's threads: 2 (the match finder ahead of the parser) on a host with a second
// processor, else 1. The Windows packtool's encoder has the single-threaded finder only.
int EncoderThreads();

// Runs `args` (args[0] looked up in PATH) without a shell and waits; throws
// ToolError(kExitSignFailed) when it cannot start or does not exit with 0. Windows: signing is
// not run there, always that error.
void RunProgram(const std::vector<std::string>& args);

// The code page of the settings file's values for `packtool settings`: `requested` (--codepage),
// else 936 on the host, which then reads and writes in it; on Windows only the system's code
// page is available. Throws ToolError(kExitUsage) for a code page that cannot be used.
void UseSettingsCodePage(std::optional<unsigned> requested);

// Throws ToolError(kExitHostOnly) where plan cannot run (Windows: it needs the host seams).
void RequirePlanHost();

}  // namespace packtool
