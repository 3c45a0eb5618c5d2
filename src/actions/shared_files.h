// Files shared between programs, by Windows' own convention: a reference count per file, a
// REG_DWORD named by the file's full path under the key
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs. Every program that
// installs the file counts up, every uninstall counts down, and only the one that brings the count
// to zero deletes the file. A file that is there
// without a count has one user already (Windows or a program that does not count).
//
// The setup counts a file it wrote outside the product's folder when the file existed before the
// install (and was not the earlier version's own) or is counted already; a file it created there
// is the product's and is removed at uninstall as before. What it counted, and what it could not
// count but found there, is in the install record (session/install_record.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/registry.h"
#include "session/install_session.h"

namespace setup {

inline constexpr char kSharedDllsKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

// The count of a file: a REG_DWORD (or REG_BINARY of four or more bytes, as some installers
// write it), little-endian. Nothing when there is none or it cannot be read as a count.
std::optional<uint32_t> SharedCount(IRegistry& registry, const std::u16string& path);

// Counts up the files the worker wrote outside the install folder (the session's record) that
// existed before or are counted already; the earlier install (same folder) tells which files were
// the product's own and which it counted already (those are not counted twice). Each file ends
// in the record as counted, kept (there before, but its count could not be written) or neither.
void CountSharedFiles(InstallSession& session, IFileSystem& files, IRegistry& registry);

enum class SharedFileRelease {
  Delete,  // the count reached zero (its value is deleted): the file goes
  Keep,    // another program still counts it, or its count is gone or unreadable: the file stays
};

// Uninstall: counts the file down. A count of 1 (or 0) is deleted and the file may go; a higher
// count is lowered by one (when that write fails the file stays all the same).
SharedFileRelease ReleaseSharedFile(IRegistry& registry, const std::u16string& path);

}  // namespace setup
