/*
 * Records a finished installation in the settings file, the registry and the manifest.
 * InstallActions completes the session's FileList with the registry path and uninstall lines, and
 * SaveUninstallData writes that list to disk, so it has to run afterwards. WriteUninstallInfo
 * takes the version from the settings file by itself and shares no result with the other two.
 * Guarded turns an exception into false, which is how one failing step leaves the following ones
 * running.
 */
#include "actions/registration.h"

#include <exception>
#include <initializer_list>

#include "actions/command_list.h"
#include "actions/shared_files.h"
#include "actions/uninstall_record.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "settings/config.h"
#include "settings/reg_writer.h"
#include "settings/setup_key.h"
#include "texts/texts.h"

namespace setup {
namespace {

constexpr char16_t kRoot[] = u"HKEY_LOCAL_MACHINE";
constexpr char16_t kBaseInfo[] = u"BaseInfo";
constexpr char16_t kSz[] = u"REG_SZ";
constexpr char16_t kDword[] = u"REG_DWORD";

std::u16string SettingsFile(const InstallSession& session) { return session.InstallPath + u"Data\\User.dat"; }

// Decimal digits of a non-negative number, zero-padded to `width`.
std::u16string Digits(int value, size_t width) {
  std::u16string text;
  // Digits are collected from the lowest up and reversed at the end, so the padding zeros are
  // appended last: 7 with width 2 is built as "70" and returned as "07". The loop body runs at
  // least once, which gives 0 a digit.
  do {
    text.push_back(static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (text.size() < width) text.push_back(u'0');
  return std::u16string(text.rbegin(), text.rend());
}

// Runs one step of the registration; an error inside it ends that step only.
template <typename Step>
bool Guarded(Step step) {
  // Catches only what derives from std::exception; another type thrown by the step would pass
  // through to the caller.
  try {
    step();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

std::u16string FormatInstallTime(const LocalTime& t) {
  return Digits(t.year, 4) + u"-" + Digits(t.month, 2) + u"-" + Digits(t.day, 2) + u" " + Digits(t.hour, 2) + u":" +
         Digits(t.minute, 2) + u":" + Digits(t.second, 2);
}

InstallActionsResult InstallActions(ActionContext& context) {
  InstallActionsResult result;
  InstallSession& session = context.session;
  IInstallView& view = context.view;
  IRegistry& registry = context.seams.registry;

  view.SetStatus(Text(TextId::BasicInfoStatus));
  TConfig config(context.seams.files);
  config.Open(SettingsFile(session));
  // As for the worker's files: no write through a link inside the install folder.
  const bool settingsLinked = !FirstLinkBelow(session.InstallPath, SettingsFile(session), context.seams.files).empty();
  const auto writeSetting = [&](const char16_t* key, const std::u16string& value) {
    // The && skips the write when a link is in the way, and &= makes one failure stick, so a later
    // success cannot turn settingsWritten back to true.
    result.settingsWritten &= !settingsLinked && Guarded([&] { config.WriteString(kBaseInfo, key, value); });
  };
  // Read from the clock once, so that the settings file and the registry get the same time.
  const std::u16string installTime = FormatInstallTime(context.seams.clock.Now());
  writeSetting(u"InstallDateTime", installTime);
  WriteRegValue(kRoot, kSetupKey.data(), u"InstallTime", kSz, installTime, registry);
  for (const char16_t* name : {u"Channel", u"MainVersion", u"ProductID"}) {
    // Guarded for each name separately: an exception while copying Channel does not hold back
    // MainVersion or ProductID.
    Guarded([&] {
      WriteRegValue(kRoot, kSetupKey.data(), name, kSz, config.ReadString(kBaseInfo, name, u" "), registry);
    });
  }

  view.SetStatus(Text(TextId::HardwareIdStatus));
  result.hardwareId = ReadHardwareId(session.InstallPath + u"Tavicore.dll", context.seams.files, context.seams.libraries);
  // idText is filled only for Found. With another status neither place is written, so values
  // already there are not overwritten with empty text.
  if (result.hardwareId.status == HardwareIdStatus::Found) {
    const std::u16string& id = result.hardwareId.idText;
    writeSetting(u"HardwareID", id);
    WriteRegValue(kRoot, kSetupKey.data(), u"UUID", kSz, id, registry);
  }

  // Has to come before the sections are appended below: a line that DoUninstall adds to
  // UninstallCmdList after that copy would not reach the manifest.
  Guarded([&] { RunCommandPass(context); });
  Guarded([&] { CountSharedFiles(session, context.seams.files, registry); });

  TStringList& manifest = *session.FileList;
  // The heading is added only together with lines, so an empty list leaves no bare section in the
  // manifest.
  if (!session.RegPathList->Empty()) {
    manifest.Add(u"[RegPath]");
    for (const auto& line : session.RegPathList->Lines()) manifest.Add(line);
  }
  if (!session.UninstallCmdList->Empty()) {
    manifest.Add(u"[Uninstall]");
    for (const auto& line : session.UninstallCmdList->Lines()) manifest.Add(line);
  }

  if (context.seams.files.FileExists(session.InstallPath + u"Pellinor\\PellinorSetup.exe")) {
    view.ShowPartnerOption();
    result.partnerOffered = true;
  }
  if (view.IsSilent()) {
    view.Finish();
  } else {
    view.ShowFinishPage();
  }
  return result;
}

SaveManifestResult SaveUninstallData(const InstallSession& session, IFileSystem& files) {
  const std::u16string& installPath = session.InstallPath;
  // The pointer test must stay first, since the next operand dereferences it.
  if (!session.FileList || session.FileList->Empty() || installPath.empty()) return SaveManifestResult::NothingToSave;
  const std::u16string manifest = installPath + u"Uninstall.dat";
  // Checked before the record is saved, so a linked manifest leaves the install record unsaved
  // too.
  if (!FirstLinkBelow(installPath, manifest, files).empty()) return SaveManifestResult::WriteFailed;
  SaveInstallRecord(session, files);  // first: it reads the earlier manifest
  const std::string bytes = session.FileList->ToAnsiBytes();
  const bool saved = Guarded([&] { files.SaveToFile(manifest, bytes.data(), bytes.size(), std::nullopt); });
  return saved ? SaveManifestResult::Saved : SaveManifestResult::WriteFailed;
}


bool WriteUninstallInfo(const InstallSession& session, IFileSystem& files, IRegistry& registry) {
  const std::u16string& installPath = session.InstallPath;
  TConfig config(files);
  config.Open(SettingsFile(session));
  std::u16string version;
  // If the read throws, version stays empty and the entry is still written, with an empty
  // DisplayVersion.
  Guarded([&] { version = config.ReadString(kBaseInfo, u"MainVersion", u""); });
  const struct {
    const char16_t* name;
    const char16_t* type;
    std::u16string data;
  } values[] = {
      {u"DisplayIcon", kSz, u"\"" + installPath + u"QnMgr.exe\""},
      {u"DisplayName", kSz, Text(TextId::ProductName)},
      {u"DisplayVersion", kSz, version},
      {u"HelpLink", kSz, Text(TextId::HelpLink)},
      {u"Publisher", kSz, Text(TextId::PublisherName)},
      {u"UninstallString", kSz, u"\"" + installPath + u"unstall.exe\""},
      {u"NoModify", kDword, u"1"},
      {u"NoRepair", kDword, u"1"},
  };
  bool all = true;
  for (const auto& value : values) {
    // &= evaluates its right side even when all is already false, so a value that fails does not
    // stop those after it.
    all &= WriteRegValue(kRoot, kUninstallKey, value.name, value.type, value.data, registry).ok();
  }
  return all;
}

}  // namespace setup
