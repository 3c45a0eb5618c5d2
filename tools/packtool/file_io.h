// Whole-file reads and writes, and file times as FILETIME values (file_io_host.cpp and
// file_io_win32.cpp hold what differs).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace packtool {

// std::fopen of `path`, whatever its characters (on Windows through the wide path); null when it
// cannot be opened.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Throws ToolError(kExitUnreadable) when the file cannot be read whole.
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path);
// Throws ToolError(kExitUnwritable) when the file cannot be written whole.
void WriteWholeFile(const std::filesystem::path& path, const void* data, size_t size);

// Last-write time of a file as FILETIME (100 ns units since 1601-01-01 UTC); false on failure.
bool GetLastWriteFileTime(const std::filesystem::path& path, uint64_t& fileTime);
bool SetLastWriteFileTime(const std::filesystem::path& path, uint64_t fileTime);

// True when `path` itself is a link: a symbolic link, or on Windows any reparse point (junction,
// mount point), which the C runtime's stat there does not tell from what it points at, or an
// entry whose final path is not its folder's final path plus its name (how wine shows a Unix
// symbolic link).
bool IsLink(const std::filesystem::path& path);

// Path text for messages, in UTF-8.
std::string PathText(const std::filesystem::path& path);

}  // namespace packtool
