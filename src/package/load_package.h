// Loading the package that the setup carries as its resource "RESFILE" of type "FILE".
#pragma once

#include <memory>

#include "forms/memory_stream.h"

namespace setup {

// A new stream holding a copy of the package resource of the running module, its position left
// at the end (as after writing); the main window keeps it as the session's ResStream. Null when
// the resource is missing or cannot be loaded. Host builds carry no resource: always null.
std::unique_ptr<TMemoryStream> LoadPackage();

}  // namespace setup
