// Loading the package that the setup carries as its resource "RESFILE" of type "FILE".
#pragma once

namespace setup {

// Copies the package resource of the running module into a new ResStream (its position is left
// at the end, as after writing) and returns true. Returns false, leaving ResStream null, when
// the resource is missing or cannot be loaded. Host builds carry no resource: always false.
bool LoadPackage();

}  // namespace setup
