/*
 * Answers the volume questions from fields a test sets, so no real disk is needed. Both disk
 * queries fail alike until freeBytes holds a value.
 */
#include "platform/volumes.h"

namespace setup {

OsValue<uint64_t> HostVolumes::TotalFreeBytes(const std::u16string& root) {
  rootsAsked.push_back(root);
  if (root.empty() || !freeBytes) return FailedWith(kErrorPathNotFound);
  return *freeBytes;
}

OsValue<uint32_t> HostVolumes::ClusterBytes(const std::u16string& root) {
  if (root.empty() || !freeBytes) return FailedWith(kErrorPathNotFound);
  return clusterBytes;
}

OsValue<std::u16string> HostVolumes::FullPathName(const std::u16string& path, uint32_t bufferUnits) {
  if (path.empty()) return FailedWith(kErrorInvalidName);
  const bool absolute = path[0] == u'/' || (path.size() >= 2 && path[1] == u':') ||
                        (path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\');
  std::u16string full = absolute ? path : currentFolder + u"\\" + path;
  // The added 1 counts the NUL: 259 units fit a buffer of 260, while 260 units fail.
  if (full.size() + 1 > bufferUnits) return FailedWith(kErrorInsufficientBuffer);
  return full;
}

IVolumes& SystemVolumes() {
  static HostVolumes volumes;
  return volumes;
}

}  // namespace setup
