// The start-up sequence of setup.exe and unstall.exe, written once: the command line, the
// single-instance guard, the Windows version probe, the rights probe with the elevated relaunch,
// then the program's own run, whose escaping exceptions are shown. What differs between the two
// programs is data (LaunchProfile); every system call goes through LaunchSeams, and its one
// pause through the clock seam, so the whole sequence runs natively in tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/local_clock.h"
#include "platform/system_info.h"
#include "platform/windows_shell.h"

namespace setup {

// The system calls of the start-up, grouped by kind.
struct LaunchSeams {
  ISystemInfo& info;     // command line, own path, version, rights probe, the guard
  IWindowsShell& shell;  // message boxes without owner, the "runas" start
  IClock& clock;         // the pause between version reads
};

// What the sequence needs to know of a command line's parameter part.
struct LaunchLine {
  bool help = false;      // show the help text and end, before anything else
  bool finisher = false;  // a copy that skips the guard and the rights (its starter had them)
  // An unattended run: nobody could close a box, so neither an escaping exception nor the version
  // read's failure is shown (the exit code says what happened).
  bool quiet = false;
};

// The exit code of each way the sequence can end before or around the run (the program's own
// numbers: session/exit_code.h, uninstall/exit_code.h).
struct LaunchExitCodes {
  int helpShown = 0;           // only used when the profile has a help text
  int alreadyRunning = 0;      // a second copy, or the guard could not be made
  int versionUnreadable = 0;   // six failed version reads; their message has been shown
  int relaunchedElevated = 0;  // the elevated copy was started and carries on
  int elevationFailed = 0;     // the elevated start was refused or failed
  int unexpectedError = 0;     // an exception escaped the run (shown unless quiet)
};

struct LaunchProfile {
  std::string mutexName;            // the single-instance guard's name
  std::u16string title;             // caption of the help and of an escaping exception's box
  std::u16string versionCaption;    // caption of the unreadable-version message
  std::optional<std::u16string> help;  // the text of the help, when the program has one
  uint32_t failureFlags = 0;        // the message-box flags of an escaping exception's box
  LaunchExitCodes codes;
  // Reads the parameter part. Called once, before anything else.
  std::function<LaunchLine(std::u16string_view parameters)> readLine;
};

constexpr int kVersionReadAttempts = 6;
constexpr uint32_t kVersionRetryPauseMs = 80;

// The text that names the program in the relaunch: the full path in double quotes.
std::u16string RelaunchFileText(const std::u16string& ownPath);
// The relaunch's parameters: `parameters` whole, or none at all when it is empty.
std::optional<std::u16string> RelaunchParameters(const std::u16string& parameters);

// One start-up of the process. Create exactly one per process: it holds the version probe's
// attempt counter, which the sequence tests after the probe.
class TLaunch {
 public:
  TLaunch(LaunchProfile profile, LaunchSeams seams);

  // The whole sequence:
  //  - the parameter part of the ANSI command line, in the system's code page, read by the
  //    profile; help (when the profile has one) is shown and ends before anything else;
  //  - a finisher runs at once, with neither guard nor probes;
  //  - the guard: a second copy, or one that cannot create the mutex, ends silently;
  //  - the version: six failed reads show one message and end (the guard is left to the end of
  //    the process);
  //  - on Windows 6 and later without administrator rights: the guard is closed (the elevated
  //    copy takes it) and the program is started again through "runas" with the same
  //    parameters; a refused or failed start ends too, without a message;
  //  - `run` with the parameter part; an exception escaping it is shown with the profile's
  //    title and flags (not when quiet) and ends with unexpectedError; the guard is closed after.
  // Returns the exit code: run's, or the profile's code of the way that ended earlier.
  int Run(const std::function<int(const std::u16string& parameters)>& run);

  // True when the Windows major version is 6 or higher. False when it is 5 or lower, or when six
  // reads failed (then one message box with the last error number has been shown and
  // VersionAttempts() is above 5). Each failed read is followed by an 80 ms pause.
  bool CheckOSVersion();
  int VersionAttempts() const { return versionAttempts_; }

  // True when the process may set and delete a value under HKEY_LOCAL_MACHINE; a key that cannot
  // be opened or a value that cannot be deleted counts as missing rights.
  bool IsAdminUser();

 private:
  int Guarded(const std::function<int(const std::u16string&)>& run, const std::u16string& parameters, bool quiet);

  LaunchProfile profile_;
  LaunchSeams seams_;
  int versionAttempts_ = 0;
  bool quiet_ = false;  // the line's `quiet`, for the version message
};

}  // namespace setup
