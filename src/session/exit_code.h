// The exit codes of setup.exe: 0 only when the product was installed, one code for each other
// way a run can end, so that a deployment tool can tell an unattended run's outcome. The numbers
// are stable: a code is never renumbered, and a retired one is never given to another cause.
// The README's table and the help of "/?" list them.
#pragma once

#include <cstdint>

namespace setup {

enum class SetupExitCode : int32_t {
  Installed = 0,              // files written, install actions run, finish reached
  NoPackage = 1,              // the setup carries no package
  DamagedPackage = 2,         // wrong mark or length, digest, or unpacked size (10, 11, 13)
  ExtractionFailed = 3,       // the package would not decompress (12), or no worker could start;
                              // the files written before were taken back
  NewerVersionInstalled = 4,  // an installed version is newer than the package's: refused
  Declined = 5,               // the question about an earlier installation was not answered Yes
  NoAgreement = 6,            // the licence agreement box is not ticked
  NotEnoughSpace = 7,         // the target disk lacks the files' clusters plus 5 MiB, or is unknown
  InvalidFolder = 8,          // the install folder is relative, no drive or share path, holds a
                              // device name, or makes a file path longer than MAX_PATH
  Cancelled = 9,              // closed before installing (the close button, or the system)
  AlreadyRunning = 10,        // another copy of the setup is running; this one did nothing
  VersionUnreadable = 11,     // the Windows version could not be read
  RelaunchedElevated = 12,    // this copy started an elevated copy, which does the installation
  ElevationFailed = 13,       // the elevated copy could not be started (consent refused)
  InternalError = 14,         // an unexpected failure ended the setup after its message
  HelpShown = 15,             // "/?": the command line's help was shown
  WriteFailed = 16,           // a file could not be written; the run was undone
};

constexpr int ToExitCode(SetupExitCode code) { return static_cast<int>(code); }

// The code's name as written above ("NotEnoughSpace"), for logs; "Unknown" for another number.
constexpr const char* ExitCodeName(SetupExitCode code) {
  switch (code) {
    case SetupExitCode::Installed: return "Installed";
    case SetupExitCode::NoPackage: return "NoPackage";
    case SetupExitCode::DamagedPackage: return "DamagedPackage";
    case SetupExitCode::ExtractionFailed: return "ExtractionFailed";
    case SetupExitCode::NewerVersionInstalled: return "NewerVersionInstalled";
    case SetupExitCode::Declined: return "Declined";
    case SetupExitCode::NoAgreement: return "NoAgreement";
    case SetupExitCode::NotEnoughSpace: return "NotEnoughSpace";
    case SetupExitCode::InvalidFolder: return "InvalidFolder";
    case SetupExitCode::Cancelled: return "Cancelled";
    case SetupExitCode::AlreadyRunning: return "AlreadyRunning";
    case SetupExitCode::VersionUnreadable: return "VersionUnreadable";
    case SetupExitCode::RelaunchedElevated: return "RelaunchedElevated";
    case SetupExitCode::ElevationFailed: return "ElevationFailed";
    case SetupExitCode::InternalError: return "InternalError";
    case SetupExitCode::HelpShown: return "HelpShown";
    case SetupExitCode::WriteFailed: return "WriteFailed";
  }
  return "Unknown";
}

}  // namespace setup
