// What the install run asks of the system about a folder before it writes into it: the free
// space of its disk, the size of the disk's clusters and the folder's full form.
//
// SystemVolumes() is the real one on Windows. On the host it is a HostVolumes whose answers tests
// set; it records the roots it was asked about. A failed call gives its Win32 code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/os_result.h"

namespace setup {

class IVolumes {
 public:
  virtual ~IVolumes() = default;
  // GetDiskFreeSpaceExW(root): the total number of free bytes of the disk (its third output, not
  // the caller's quota).
  virtual OsValue<uint64_t> TotalFreeBytes(const std::u16string& root) = 0;
  // GetDiskFreeSpaceW(root): bytes per cluster (sectors per cluster x bytes per sector), the unit
  // in which the disk gives room to a file.
  virtual OsValue<uint32_t> ClusterBytes(const std::u16string& root) = 0;
  // GetFullPathNameW into a buffer of `bufferUnits` UTF-16 units (the NUL included);
  // ERROR_INSUFFICIENT_BUFFER when the full form does not fit.
  virtual OsValue<std::u16string> FullPathName(const std::u16string& path, uint32_t bufferUnits) = 0;
};

IVolumes& SystemVolumes();

// The host's volumes: every non-empty root has `freeBytes` (none set: ERROR_PATH_NOT_FOUND, as a
// missing drive gives) in clusters of `clusterBytes` (4 KiB, the usual NTFS cluster); a path that does not start with a drive, a share or '/' is taken
// relative to `currentFolder`.
class HostVolumes : public IVolumes {
 public:
  std::optional<uint64_t> freeBytes;
  uint32_t clusterBytes = 4096;
  std::u16string currentFolder = u"C:\\Work";
  std::vector<std::u16string> rootsAsked;

  OsValue<uint64_t> TotalFreeBytes(const std::u16string& root) override;
  OsValue<uint32_t> ClusterBytes(const std::u16string& root) override;
  OsValue<std::u16string> FullPathName(const std::u16string& path, uint32_t bufferUnits) override;
};

}  // namespace setup
