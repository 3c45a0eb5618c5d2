// The product's registration after a successful extraction, and its uninstall records.
//
// The main window's result handler runs, on success and in this order: InstallActions,
// SaveUninstallData, WriteUninstallInfo. After a failed extraction it runs none of them: the
// worker has undone its files, and the manifest of an earlier installation in the same folder
// stays the record of that installation.
#pragma once

#include <string>

#include "actions/action_context.h"
#include "actions/hardware_id.h"
#include "platform/local_clock.h"
#include "session/install_session.h"

namespace setup {

// The product's uninstall entry (HKEY_LOCAL_MACHINE); its setup key is in settings/setup_key.h.
inline constexpr char16_t kUninstallKey[] = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick";

// "yyyy-MM-dd hh:mm:ss", 24-hour clock.
std::u16string FormatInstallTime(const LocalTime& time);

struct InstallActionsResult {
  bool settingsWritten = true;  // false: the settings file refused a write (the rest still ran)
  HardwareIdResult hardwareId;
  bool partnerOffered = false;
};

// Records the install time and the base information (settings file "Data\User.dat" and the setup
// key), the hardware id, runs the command pass, counts the shared files (actions/shared_files.h),
// appends the [RegPath] and [Uninstall] sections to
// the session's FileList, offers the partner program when "Pellinor\PellinorSetup.exe" exists, and ends with the
// finish page (or, unattended, the finish handler). A step that fails does not stop the others:
// the finish page always comes. The settings file is not written when its way passes a link
// inside the install folder (FirstLinkBelow, platform/paths.h): settingsWritten is then false.
InstallActionsResult InstallActions(ActionContext& context);

enum class SaveManifestResult { Saved = 0, NothingToSave = 1, WriteFailed = 2 };

// Writes the session's FileList to InstallPath + "Uninstall.dat": every line followed by CR LF, in
// the ANSI code page, no byte-order mark, replacing an existing file. Call it after a successful
// extraction, or after a failed one whose FileList holds extracted files. An empty or missing
// FileList, or no InstallPath, writes nothing (NothingToSave): an empty manifest never replaces
// the record of an earlier installation. A manifest that is a link is not written through
// (WriteFailed). Before the manifest, the install record is saved beside it (SaveInstallRecord,
// actions/uninstall_record.h; its own failure does not change the result).
SaveManifestResult SaveUninstallData(const InstallSession& session, IFileSystem& files);

// The entry in the Windows list of installed programs (HKEY_LOCAL_MACHINE uninstall key):
// DisplayIcon, DisplayName, DisplayVersion, HelpLink, Publisher, UninstallString (REG_SZ),
// NoModify, NoRepair (REG_DWORD 1); the paths are in the session's InstallPath, the version is
// MainVersion of the settings file in `files`. Returns whether every value was written.
bool WriteUninstallInfo(const InstallSession& session, IFileSystem& files, IRegistry& registry);

}  // namespace setup
