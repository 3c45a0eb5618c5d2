// The changes packtool make-setup makes to a stub's resources: the package, the version
// resource's texts and numbers, the application icon.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pe_resources.h"

namespace packtool {

// Sets the package as resource RESFILE of type FILE (the one the setup loads), replacing any the
// stub had, in the language of the stub's first resource.
void SetPackageResource(std::vector<Resource>& resources, const Bytes& package);

// Sets the per-file pause the setup takes (package/extract_pause.h) as resource PAUSEMS of type
// FILE, replacing any the stub had, in the same language as the package.
void SetExtractPauseResource(std::vector<Resource>& resources, uint32_t pauseMs);

// The per-file pause stored in a made setup's resources; none when the setup carries none (its
// stub's build setting applies) or it does not read.
std::optional<uint32_t> FindExtractPause(const std::vector<Resource>& resources);

// The package a made setup carries (resource RESFILE of type FILE); null when it has none.
const Bytes* FindPackageResource(const std::vector<Resource>& resources);

struct VersionTexts {
  std::u16string version;  // FileVersion and ProductVersion, text and numbers
  std::optional<std::u16string> company;      // CompanyName
  std::optional<std::u16string> description;  // FileDescription
};

// The four 16-bit numbers of a version text: its leading dot-separated decimal parts up to four,
// the rest 0 ("1.0" -> 1.0.0.0, "2.5.0.7 beta" -> 2.5.0.7, "beta" -> 0.0.0.0).
std::vector<uint16_t> VersionNumbers(const std::u16string& text);

// Rewrites every version resource (RT_VERSION) of the list: the fixed file and product version
// numbers, and in each string table the texts named in `texts` (added when the table lacks
// them). Throws ToolError(kExitBadStub) on a version resource it cannot parse. Returns false
// when the list has no version resource.
bool SetVersionTexts(std::vector<Resource>& resources, const VersionTexts& texts);

// Replaces the stub's first icon group (RT_GROUP_ICON) and the icons it names with the images
// of an .ico file, under the same group name and language; the new icons take the lowest
// numbers no other icon uses. Without a group in the stub the icon becomes group 1. Throws
// ToolError(kExitBadIcon) when `ico` is not an icon file.
void ReplaceIconGroup(std::vector<Resource>& resources, const Bytes& ico);

}  // namespace packtool
