// Host builds are not a setup executable: there is no package resource to load.
#include "package/load_package.h"

namespace setup {

std::unique_ptr<IPackageBytes> LoadPackage() { return nullptr; }

std::optional<uint32_t> LoadExtractPause() { return std::nullopt; }

}  // namespace setup
