// The archive check, then what the setup and packtool make of each name it accepts: the target
// path of the worker and extract's path below its output folder. Input: FileCount as 4 bytes
// little-endian, then the archive.
//
// Beyond the sanitizers, the target stops on a broken promise: a name the check accepted must
// stay inside its folder in both readings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "extract_paths.h"
#include "fuzz_seams.h"
#include "package/archive.h"
#include "package/little_endian.h"
#include "package/target_path.h"
#include "platform/codepage.h"

namespace {

void Require(bool promise) {
  if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  static const bool codePageSet = (setup::SetHostAnsiCodePage(setup::kCodePageGbk), true);
  (void)codePageSet;
  const uint32_t fileCount = setup::LoadLe32(data);
  const uint8_t* archive = data + 4;
  const uint64_t archiveSize = size - 4;

  // The name rule alone, on any bytes.
  setup::NameStaysInside(std::string_view(reinterpret_cast<const char*>(archive), archiveSize));

  const setup::ArchiveCheck check = setup::CheckArchive(archive, archiveSize, fileCount);
  if (!check.ok()) return 0;
  const std::u16string installPath = u"C:\\Program Files\\Corbelwick\\";
  setup::fuzzing::FixedFolders folders;
  for (uint32_t i = 0; i < fileCount; ++i) {
    const setup::FileRecord record = setup::ReadFileRecord(archive, i);
    const std::string_view name = setup::RecordName(record);
    Require(setup::NameStaysInside(name));

    const std::u16string target = setup::GetTargetPath(name, installPath, folders);
    if (name.rfind("$InstallDir\\", 0) == 0) Require(target.rfind(installPath, 0) == 0);
    if (target.find(u"\\..\\") != std::u16string::npos) Require(false);

    std::string why;
    const auto relative = packtool::RelativeExtractPath(setup::FromCodePage(setup::kCodePageGbk, std::string(name)), why);
    if (relative) {
      Require(relative->is_relative());
      for (const auto& part : *relative) Require(part != ".." && part != ".");
    }
  }
  return 0;
}
