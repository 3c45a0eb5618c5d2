// Loading the package that the setup carries as its resource "RESFILE" of type "FILE".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "session/package_bytes.h"

namespace setup {

// The package resource of the running module, read from the module's own file at the offset the
// image's section table gives the resource: its pages in memory are never touched, and nothing
// of it is read here beyond locating it. The main window keeps it as the session's ResStream; the
// file stays open (shared for reading and deleting) until the package is released or destroyed.
// Null when the resource is missing, lies outside the file's data of its section, or the file
// cannot be opened. Host builds carry no resource: always null.
std::unique_ptr<IPackageBytes> LoadPackage();

// The per-file pause that packtool make-setup stored in the running module (extract_pause.h);
// none when it stored none or the resource does not read. Host builds: always none.
std::optional<uint32_t> LoadExtractPause();

}  // namespace setup
