// A plain main window that stands in until the real main form exists. It loads the package into
// ResStream. With "/s" anywhere in the lower-cased sParam it verifies and decompresses the package
// in memory (no file is written), writes one line "result: <NAME> (<code>)" to the process's
// standard error handle and ends; otherwise it shows a plain window with the package's header
// until the window is closed. A missing package counts as an empty one (PKG_BAD_HEADER).
#pragma once

#include <cstdint>
#include <string>

namespace setup {

// Verifies and decompresses ResStream (which must exist); PKG_OK or the first failure's code.
int32_t VerifyAndUnpackResStream();

// "result: PKG_BAD_DIGEST (11)".
std::string ResultLine(int32_t code);

// Runs the window (or the unattended check); returns 0.
int RunTemporaryMainWindow();

}  // namespace setup
