// Loading the package that the setup carries as its resource "RESFILE" of type "FILE".
#pragma once

namespace setup {

// Copies the package resource of the running module into a new ResStream (position 0) and
// returns true. Returns false, leaving ResStream empty (null), when the resource is missing or
// cannot be loaded. Host builds carry no resource: they always return false.
bool LoadPackage();

}  // namespace setup
