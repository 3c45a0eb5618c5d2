/*
 * Puts the volume questions to Win32 and passes a failed call on as its error code. The object
 * behind SystemVolumes() has no fields, so nothing is cached between calls.
 */
#include "platform/volumes.h"

#include <windows.h>

#include <vector>

#include "platform/text.h"
#include "platform/win32_result.h"

namespace setup {
namespace {

class Win32Volumes : public IVolumes {
 public:
  OsValue<uint64_t> TotalFreeBytes(const std::u16string& root) override {
    ULARGE_INTEGER available, total, totalFree;
    if (!::GetDiskFreeSpaceExW(W(root), &available, &total, &totalFree)) return LastOsError();
    return static_cast<uint64_t>(totalFree.QuadPart);
  }

  OsValue<uint32_t> ClusterBytes(const std::u16string& root) override {
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
    if (!::GetDiskFreeSpaceW(W(root), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
      return LastOsError();
    // For example, 8 sectors of 512 bytes give clusters of 4096 bytes.
    return static_cast<uint32_t>(sectorsPerCluster * bytesPerSector);
  }

  OsValue<std::u16string> FullPathName(const std::u16string& path, uint32_t bufferUnits) override {
    std::vector<wchar_t> buffer(bufferUnits, L'\0');
    const DWORD n = ::GetFullPathNameW(W(path), bufferUnits, buffer.data(), nullptr);
    // 0: failure; n >= bufferUnits: the size needed, the buffer holds nothing usable.
    if (n == 0) return LastOsError();
    // On success n leaves out the NUL, but a needed size includes it. With 260 units, 259 is
    // therefore the largest n that means a filled buffer.
    if (n >= bufferUnits) return FailedWith(ERROR_INSUFFICIENT_BUFFER);
    return FromW(buffer.data());
  }
};

}  // namespace

IVolumes& SystemVolumes() {
  static Win32Volumes volumes;
  return volumes;
}

}  // namespace setup
