// packtool verify: the setup's verification, decompression and archive check, in the setup's
// order. It succeeds exactly when the setup would install the package.
#pragma once

#include "options.h"

namespace packtool {

extern const CommandTable kVerifyCommand;

int RunVerifyCommand(int argc, char** argv);

}  // namespace packtool
