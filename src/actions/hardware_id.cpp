#include "actions/hardware_id.h"

#include "platform/codepage.h"

namespace setup {

HardwareIdResult ReadHardwareId(const std::u16string& libraryPath, IFileSystem& files, ILibraries& libraries) {
  HardwareIdResult result;
  if (!files.FileExists(libraryPath)) return result;
  const auto library = libraries.Load(ToAnsi(libraryPath));
  if (!library) {
    result.status = HardwareIdStatus::LoadFailed;
    return result;
  }
  const bool hasHardId = library->HasExport("gethardid");
  const bool hasUuid = library->HasExport("getVireoUUID");
  const std::string uuid = hasUuid ? library->CallTextExport("getVireoUUID") : std::string();
  const std::string hardId = hasHardId ? library->CallTextExport("gethardid") : std::string();
  if (uuid.empty() || hardId.empty()) {
    result.status = HardwareIdStatus::Incomplete;
    return result;
  }
  result.status = HardwareIdStatus::Found;
  result.idText = FromAnsi(uuid) + u"-" + FromAnsi(hardId);
  return result;
}

}  // namespace setup
