/*
 * Plays the uninstaller's system operations on a Unix host. Folder and link calls map the Windows
 * path with HostPath and then act on real files. Registry calls work on a map keyed by root and
 * normalised path, so a lookup has to go through Lowered first. Restart requests and commands are
 * only recorded, for the test to inspect.
 */
#include "uninstall/uninstall_system_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/codepage.h"

namespace setup {
namespace {

// Makes the map key, so that "Software\A\" and "software\a" name one key. The cast to unsigned
// char is needed because tolower is undefined for negative values.
std::string Lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

std::string HostUninstallSystem::HostPath(const std::u16string& path) const {
  std::string p = ToUtf8(path);
  // The drive letter keeps its case, so "C:" and "c:" are different folders on a case-sensitive
  // host. A path without a drive only has its slashes changed.
  if (p.size() >= 2 && p[1] == ':') p = driveRoot_ + "/" + p.substr(0, 1) + p.substr(2);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

bool HostUninstallSystem::IsLink(const std::u16string& path) {
  struct stat st;
  return ::lstat(HostPath(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

OsResult HostUninstallSystem::RemoveFolder(const std::u16string& path) {
  if (::rmdir(HostPath(path).c_str()) == 0) return kOsSuccess;
  // Saved at once, since later calls may change errno.
  const int error = errno;
  // POSIX lets rmdir report a folder that is not empty with either of the two codes.
  return FailedWith(error == ENOTEMPTY || error == EEXIST ? kErrorDirNotEmpty : Win32ErrorFromErrno(error));
}

OsResult HostUninstallSystem::ScheduleFolderRemovalAtReboot(const std::u16string& path) {
  scheduledFolders.push_back(path);
  return kOsSuccess;
}

void HostUninstallSystem::AddKey(RegRoot root, const std::string& subKey, int values) {
  // Walks the separators: "Software\A\B" first adds "Software", then "Software\A". try_emplace
  // leaves a parent that is already there with its spelling and value count.
  for (size_t slash = subKey.find('\\'); slash != std::string::npos; slash = subKey.find('\\', slash + 1)) {
    keys_.try_emplace({root, Lowered(subKey.substr(0, slash))}, Key{subKey.substr(0, slash), 0});
  }
  // Unlike a parent, the named key itself is overwritten when it is added again.
  keys_[{root, Lowered(subKey)}] = Key{subKey, values};
}

std::vector<std::string> HostUninstallSystem::Keys(RegRoot root) const {
  std::vector<std::string> names;
  // The map's order decides the result: sorted by lower-cased path, not by the time of adding.
  for (const auto& [id, key] : keys_)
    if (id.first == root) names.push_back(key.spelling);
  return names;
}

bool HostUninstallSystem::HasSubKeys(RegRoot root, const std::string& lowered) const {
  // The closing backslash keeps "software\ab" from counting as a sub-key of "software\a".
  const std::string prefix = lowered + "\\";
  return std::any_of(keys_.begin(), keys_.end(), [&](const auto& entry) {
    return entry.first.first == root && entry.first.second.compare(0, prefix.size(), prefix) == 0;
  });
}

bool HostUninstallSystem::KeyExists(RegRoot root, const std::string& subKey) {
  return keys_.count({root, Lowered(subKey)}) > 0;
}

OsValue<bool> HostUninstallSystem::KeyIsEmpty(RegRoot root, const std::string& subKey) {
  const auto it = keys_.find({root, Lowered(subKey)});
  if (it == keys_.end()) return FailedWith(kErrorFileNotFound);
  return it->second.values == 0 && !HasSubKeys(root, it->first.second);
}

OsResult HostUninstallSystem::DeleteKey(RegRoot root, const std::string& subKey) {
  const auto it = keys_.find({root, Lowered(subKey)});
  if (it == keys_.end()) return FailedWith(kErrorFileNotFound);
  if (HasSubKeys(root, it->first.second)) return FailedWith(kErrorAccessDenied);  // as RegDeleteKeyA answers
  keys_.erase(it);
  return kOsSuccess;
}

OsResult HostUninstallSystem::RunAndWait(const std::string& commandLineAnsi, uint32_t) {
  commandsRun.push_back(commandLineAnsi);
  // The time limit is ignored; a test plays a timeout by returning that failure from onCommand.
  // Without a script each command succeeds.
  return onCommand ? onCommand(commandLineAnsi) : kOsSuccess;
}

}  // namespace setup
