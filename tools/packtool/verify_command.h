// packtool verify: the setup's verification and decompression, then the archive layout.
#pragma once

namespace packtool {

int RunVerifyCommand(int argc, char** argv);

}  // namespace packtool
