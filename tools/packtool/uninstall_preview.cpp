/*
 * Turns an install plan into lists of what uninstalling would remove or leave, then prints them as
 * text or JSON. PreviewUninstall parses the planned manifest, answers folder lookups from the plan
 * instead of this machine, and lets setup::PlanRemoval decide; the code here only sorts the result
 * into lists. When the caller has no install record, FreshMachineRecord first derives one from the
 * planned registry writes. Both output functions read the finished UninstallPreview and change
 * nothing in it.
 */
#include "uninstall_preview.h"

#include <unordered_set>

#include "platform/codepage.h"
#include "platform/shell_folders.h"
#include "printable.h"
#include "settings/key_meaning.h"
#include "uninstall/manifest.h"
#include "uninstall/removal.h"
#include "uninstall/removal_plan.h"

namespace packtool {
namespace {

using setup::FromUtf8;
using setup::ToUtf8;

// The plan's folder layout as the shell names it.
class PlanShellFolders : public setup::IShellFolders {
 public:
  // Keeps a reference, not a copy, so the map must outlive this object; in PreviewUninstall it
  // belongs to the caller's plan.
  explicit PlanShellFolders(const std::map<int, std::string>& folders) : folders_(folders) {}
  setup::OsValue<std::string> FolderPath(int csidl) override {
    const auto it = folders_.find(csidl);
    // A folder that the plan does not know is reported as a failure, never as an empty path that
    // could be taken for a real one.
    if (it == folders_.end()) return setup::FailedWith(setup::kErrorInvalidParameter);
    return setup::ToAnsi(FromUtf8(it->second));
  }

 private:
  const std::map<int, std::string>& folders_;
};

// Prints the heading even for an empty list, with a count of 0, so the text has the same sections
// for every plan. Printable is applied here only; the JSON output passes the lines on as they are.
void Section(std::string& out, const std::string& title, const std::vector<std::string>& lines) {
  out += "  " + title + " (" + std::to_string(lines.size()) + "):\n";
  for (const std::string& line : lines) out += "    " + Printable(line) + "\n";
}

void Array(JsonWriter& json, const char* key, const std::vector<std::string>& lines) {
  json.Key(key).BeginArray();
  for (const std::string& line : lines) json.String(line);
  json.EndArray();
}

}  // namespace

setup::InstallRecord FreshMachineRecord(const InstallPlan& plan) {
  setup::InstallRecord record;
  for (const PlannedKey& key : plan.registry) {
    const std::u16string path = setup::CollapsedRecordText(FromUtf8(key.path));
    const std::u16string root = FromUtf8(key.root);
    std::vector<std::u16string> levels;
    // Cuts the path at each backslash to get the parents, outermost first. For Software\Acme\App
    // the cuts at 8 and 13 give Software and Software\Acme, and the full path is added after the
    // loop.
    for (size_t pos = path.find(u'\\'); pos != std::u16string::npos; pos = path.find(u'\\', pos + 1)) {
      levels.push_back(root + u"\\" + path.substr(0, pos));
    }
    levels.push_back(root + u"\\" + path);
    for (const std::u16string& level : levels) {
      // Each level is tested by itself, so a shared parent is left out while the product's own
      // keys below it are still recorded.
      if (!setup::IsSharedKeyText(level)) record.AddCreatedKey(level);
    }
    // Values are recorded even when their key is shared, because the product's values are removed
    // from such keys too.
    for (const PlannedValue& value : key.values) record.AddValue(root + u"\\" + path, FromUtf8(value.name), false);
  }
  return record;
}

UninstallPreview PreviewUninstall(const InstallPlan& plan) { return PreviewUninstall(plan, FreshMachineRecord(plan)); }

UninstallPreview PreviewUninstall(const InstallPlan& plan, const setup::InstallRecord& record) {
  const setup::UninstallManifest manifest = setup::ParseManifest(plan.manifestBytes);
  PlanShellFolders shell(plan.folders);
  const std::u16string installPath = FromUtf8(plan.installPath);
  const setup::RemovalPlan removal =
      setup::PlanRemoval(manifest, setup::MakeAllowedFolders(installPath, shell), installPath + u"unstall.exe", &record);

  UninstallPreview preview;
  for (const std::u16string& command : removal.commands) preview.commands.push_back(ToUtf8(command));
  std::unordered_set<std::u16string> links;
  // Both the links and the removed files go through the same folding, so paths that differ only in
  // ways it evens out still match.
  for (const PlannedLink& link : plan.links) links.insert(setup::FoldedRecordText(FromUtf8(link.file)));
  for (const setup::PlannedPath& file : removal.files) {
    const std::string path = ToUtf8(file.path);
    // Counted is tested before the links, so a counted file that is also a planned link appears
    // once, under the shared files.
    if (file.owner == setup::FileOwner::Counted) {
      preview.sharedFiles.push_back(path);
    } else if (links.count(setup::FoldedRecordText(file.path))) {
      preview.links.push_back(path);
    } else {
      preview.files.push_back(path);
    }
  }
  // The uninstaller itself goes last, by its self-removal.
  if (removal.ownProgramListed) preview.files.push_back(ToUtf8(installPath + u"unstall.exe"));
  for (const std::u16string& file : removal.keptFiles) preview.keptFiles.push_back(ToUtf8(file));
  for (const setup::PlannedValue& value : removal.values) {
    // The key and the value name are joined by a bar; a value with an empty name therefore ends in
    // the bar.
    preview.values.push_back(ToUtf8(setup::KeyText({value.root, value.subKey, 0}) + u"|" + value.name));
  }
  for (const setup::PlannedKey& key : removal.keys) preview.keys.push_back(ToUtf8(setup::KeyText(key)));
  // Parent keys go into the same list after the product's own keys, which keeps the order of
  // removal from the inside out.
  for (const setup::PlannedKey& key : removal.parentKeys) preview.keys.push_back(ToUtf8(setup::KeyText(key)));
  for (const setup::PlannedPath& folder : removal.folders) preview.folders.push_back(ToUtf8(folder.path));
  for (const setup::PlannedKey& key : removal.sharedKeys) preview.sharedKeys.push_back(ToUtf8(setup::KeyText(key)));
  for (const setup::RefusedEntry& entry : removal.refused) preview.refused.push_back(ToUtf8(entry.entry));
  return preview;
}

std::string FormatUninstallText(const UninstallPreview& preview) {
  std::string out = "Uninstall (unstall.exe after this install):\n";
  Section(out, "Commands run first", preview.commands);
  Section(out, "Files removed", preview.files);
  Section(out, "Links removed", preview.links);
  Section(out, "Shared files counted down (SharedDLLs), removed when no other program counts them", preview.sharedFiles);
  Section(out, "Files left (there before the install)", preview.keptFiles);
  Section(out, "Registry values removed", preview.values);
  Section(out, "Registry keys removed when nothing else is in them", preview.keys);
  Section(out, "Folders removed when empty", preview.folders);
  Section(out, "Shared keys left (only the product's values in them go)", preview.sharedKeys);
  Section(out, "Manifest entries refused", preview.refused);
  return out;
}

// Writes every array even when it is empty, so a reader of the JSON can rely on all the names
// being present.
void WriteUninstallJson(JsonWriter& json, const UninstallPreview& preview) {
  json.BeginObject();
  Array(json, "commands", preview.commands);
  Array(json, "files", preview.files);
  Array(json, "links", preview.links);
  Array(json, "sharedFiles", preview.sharedFiles);
  Array(json, "keptFiles", preview.keptFiles);
  Array(json, "values", preview.values);
  Array(json, "keys", preview.keys);
  Array(json, "folders", preview.folders);
  Array(json, "sharedKeys", preview.sharedKeys);
  Array(json, "refused", preview.refused);
  json.EndObject();
}

}  // namespace packtool
