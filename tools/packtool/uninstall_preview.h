// What the uninstaller would remove after the planned install, decided by the uninstaller's own
// plan (uninstall/removal_plan.h) from the planned manifest and the install record: the commands
// it runs first, the files, links, registry values, keys and folders it removes, the shared files
// it counts down, and the shared keys it leaves (only the product's values in them go). Keys and
// folders are removed only when nothing else is left in them; on the plan's fresh machine that is
// when the product's entries are gone.
//
// PreviewUninstall(plan) takes the record the planned install makes on a fresh machine: every key
// the plan wrote, with its parents, is the product's, but for the keys shared by meaning (which
// every real machine has already), and so is every value. The overload with a record takes the record the install run kept (the session's Record,
// or the UninstallRecord.dat the plan wrote).
#pragma once

#include <string>
#include <vector>

#include "install_plan.h"
#include "json_writer.h"
#include "session/install_record.h"

namespace packtool {

struct UninstallPreview {
  std::vector<std::string> commands;     // [Uninstall] command lines, run first, in order
  std::vector<std::string> files;        // removed
  std::vector<std::string> links;        // removed (the [Files] entries that are the plan's links)
  std::vector<std::string> sharedFiles;  // counted down under SharedDLLs, removed at zero
  std::vector<std::string> keptFiles;    // there before the install: left
  std::vector<std::string> values;       // "ROOT\key|name" removed
  std::vector<std::string> keys;         // removed, deepest first
  std::vector<std::string> folders;      // removed when empty, deepest first
  std::vector<std::string> sharedKeys;   // left: shared by Windows or other programs
  std::vector<std::string> refused;      // manifest entries the uninstaller refuses
};

UninstallPreview PreviewUninstall(const InstallPlan& plan);
UninstallPreview PreviewUninstall(const InstallPlan& plan, const setup::InstallRecord& record);

// The record a fresh machine's install makes of the plan's registry writes (see above).
setup::InstallRecord FreshMachineRecord(const InstallPlan& plan);

// The preview as the text plan's section "Uninstall", and as the JSON object "uninstall".
std::string FormatUninstallText(const UninstallPreview& preview);
void WriteUninstallJson(JsonWriter& json, const UninstallPreview& preview);

}  // namespace packtool
