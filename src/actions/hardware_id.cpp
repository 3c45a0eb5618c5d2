/*
 * Asks one library for two texts and joins them into a single id, with a status that tells how far
 * it got. The existence check comes before the load, so a missing file and a refused one stay
 * separate results.
 */
#include "actions/hardware_id.h"

#include "platform/codepage.h"

namespace setup {

HardwareIdResult ReadHardwareId(const std::u16string& libraryPath, IFileSystem& files, ILibraries& libraries) {
  HardwareIdResult result;
  if (!files.FileExists(libraryPath)) return result;
  const auto loaded = libraries.Load(libraryPath);
  if (!loaded) {
    result.status = HardwareIdStatus::LoadFailed;
    result.loadError = loaded.error();
    return result;
  }
  ILoadedLibrary& library = **loaded;
  const bool hasHardId = library.HasExport("gethardid");
  const bool hasUuid = library.HasExport("getVireoUUID");
  const std::string uuid = hasUuid ? library.CallTextExport("getVireoUUID") : std::string();
  const std::string hardId = hasHardId ? library.CallTextExport("gethardid") : std::string();
  // One text alone is dropped: uuid "A" with an empty hardId gives Incomplete and an empty idText,
  // not "A-".
  if (uuid.empty() || hardId.empty()) {
    result.status = HardwareIdStatus::Incomplete;
    return result;
  }
  result.status = HardwareIdStatus::Found;
  result.idText = FromAnsi(uuid) + u"-" + FromAnsi(hardId);
  return result;
}

}  // namespace setup
