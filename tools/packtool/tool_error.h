// Exit codes of packtool (one per kind of failure, never reused) and the error that carries one
// up to main.
#pragma once

#include <stdexcept>
#include <string>

namespace packtool {

enum ExitCode : int {
  kExitOk = 0,
  kExitInternal = 1,       // unexpected failure inside packtool
  kExitUsage = 2,          // bad command line
  kExitUnreadable = 3,     // an input file or folder cannot be read
  kExitUnwritable = 4,     // an output file or folder cannot be written
  kExitNameTooLong = 5,    // a record name over 259 bytes
  kExitTooLarge = 6,       // a file, the archive or the packed data over 4 GiB - 1
  kExitBadProduct = 7,     // product folder content that no package can carry
  kExitBadPackage = 8,     // the package fails verification or decompression
  kExitBadArchive = 9,     // the decompressed archive's layout is inconsistent
  kExitUnsafeName = 10,    // extract: a record name would leave the output folder
  kExitNoMemory = 11,      // the encoder or a buffer could not get its memory
  // 12..19 are left to the setup-writing commands.
  kExitCheckFailed = 20,   // check: the command list has an error
  kExitHostOnly = 21,      // plan: runs on the build host (Linux) only
};

class ToolError : public std::runtime_error {
 public:
  ToolError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace packtool
