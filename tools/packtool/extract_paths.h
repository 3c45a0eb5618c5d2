// Where extract puts a record: "$InstallDir\\a\\b.txt" becomes <dir>/InstallDir/a/b.txt.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace packtool {

// The path of the record's file relative to the output folder, or nothing (with `why` set) when
// the name could leave that folder or name no file: no known folder macro first, ".." or "."
// components, a drive or stream colon, a slash or another character Windows refuses, a trailing
// dot or blank, a Windows device name, or no file name at the end.
// Empty components (doubled backslashes) are skipped, as Windows does.
std::optional<std::filesystem::path> RelativeExtractPath(const std::u16string& name, std::string& why);

}  // namespace packtool
