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
  kExitCheckFailed = 12,   // check (and make-setup without --force): the command list has an error
  kExitHostOnly = 13,      // plan: runs on the build host (Linux) only
  // make-setup (20 and up):
  kExitBadStub = 20,          // the stub is not a PE image that can be rewritten
  kExitStubNoResources = 21,  // the stub has no resource section
  kExitStubSigned = 22,       // the stub carries a signature (sign the setup after making it)
  kExitBadIcon = 23,          // --icon is not an icon file
  kExitSignFailed = 24,       // osslsigncode could not be run or failed
};

class ToolError : public std::runtime_error {
 public:
  ToolError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace packtool
