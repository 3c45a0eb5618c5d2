// Host builds are not a setup executable: there is no package resource to load.
#include "package/load_package.h"

#include "startup/shared_state.h"

namespace setup {

bool LoadPackage() {
  ResStream.reset();
  return false;
}

}  // namespace setup
