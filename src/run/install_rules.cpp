/*
 * Decides whether and how an install run may go on, from its arguments alone and without touching
 * the disk. CheckInstall takes facts gathered beforehand, lets UsableInstallFolder judge the
 * folder and measures path lengths on the folder that NormaliseInstallPath would produce. Its
 * verdict is a plain code, which separate functions turn into a message and an exit code. An
 * earlier installation is likewise decided first and worded separately, while the worker's result
 * gets its outcome, text and exit code in one step.
 */
#include "run/install_rules.h"

#include <algorithm>

#include "package/file_names.h"
#include "package/package.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "texts/texts.h"

namespace setup {

// These pointers are taken once, during static initialisation, and stay valid only while the
// strings behind Text() are neither changed nor destroyed. A static initialiser in another source
// file may run earlier and still find them null.
const char16_t* const kMessageTitle = Text(TextId::SetupTitle).c_str();
const char16_t* const kVendorFolder = Text(TextId::VendorFolder).c_str();
const char16_t* const kNoPackageMessage = Text(TextId::NoPackageMessage).c_str();

namespace {

const char16_t* const kDamagedPackage = Text(TextId::DamagedPackageMessage).c_str();
const char16_t* const kDecodeFailed = Text(TextId::DecodeFailedMessage).c_str();

}  // namespace

// The last component is compared on a copy without the trailing backslash; with it,
// "D:\Corbelwick\" would yield an empty last component and get the vendor folder twice. Applying
// the function to its own result changes nothing.
std::u16string NormaliseInstallPath(const std::u16string& folder) {
  const std::u16string s = ExcludeTrailingBackslash(folder);
  const size_t slash = s.rfind(u'\\');
  const std::u16string last = slash == std::u16string::npos ? s : s.substr(slash + 1);
  std::u16string result = IncludeTrailingBackslash(folder);
  if (!SameTextIgnoreCase(last, kVendorFolder)) {
    result += kVendorFolder;
    result += u'\\';
  }
  return result;
}

std::u16string DefaultInstallPath(const std::u16string& sCmdPath, const std::u16string& programFiles) {
  if (sCmdPath.empty()) return programFiles + u"\\" + kVendorFolder + u"\\";
  // The vendor folder is not added here: "/d=D:\Apps" gives "D:\Apps\".
  return IncludeTrailingBackslash(sCmdPath);
}

InstallCheck CheckInstall(const InstallCheckInput& input) {
  if (!input.agreed) return InstallCheck::NoAgreement;
  if (input.text.empty()) return InstallCheck::NoSpace;
  // This comes before the space check, so a folder whose full form could not be had is reported as
  // a bad folder even when its free space is unknown too.
  if (!input.fullPath || !UsableInstallFolder(input.text, *input.fullPath)) return InstallCheck::BadFolder;
  // needBytes stays far below 2^63 (file_table.h), so the sum cannot overflow.
  if (input.needBytes + kSpareBytes > input.freeBytes.value_or(0)) return InstallCheck::NoSpace;
  const size_t longest = std::max(input.longestInstallName, kOwnFileNameUnits);
  // "D:\Apps\Corbelwick\" has 19 units, so a longest name of 240 units just fits (19 + 240 + 1 =
  // 260) and one of 241 is refused.
  if (NormaliseInstallPath(*input.fullPath).size() + longest + 1 > kMaxPathUnits) return InstallCheck::BadFolder;
  return InstallCheck::Ok;
}

namespace {

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
bool IsDriveLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// "X:\" or "X:/" at the front.
bool StartsWithDriveRoot(std::u16string_view path) {
  return path.size() >= 3 && IsDriveLetter(path[0]) && path[1] == u':' && IsSeparator(path[2]);
}

// Where the components below the root of a full form begin: after "X:\", or after
// "\\server\share\" for a share whose server is a name (not "?" or "."); npos for any other form.
size_t ComponentsStart(std::u16string_view full) {
  if (StartsWithDriveRoot(full)) return 3;
  if (full.size() < 2 || full[0] != u'\\' || full[1] != u'\\') return std::u16string_view::npos;
  const size_t serverEnd = full.find(u'\\', 2);
  if (serverEnd == std::u16string_view::npos) return std::u16string_view::npos;
  const std::u16string_view server = full.substr(2, serverEnd - 2);
  if (server.empty() || server == u"?" || server == u".") return std::u16string_view::npos;
  size_t shareEnd = full.find(u'\\', serverEnd + 1);
  if (shareEnd == std::u16string_view::npos) shareEnd = full.size();
  if (shareEnd == serverEnd + 1) return std::u16string_view::npos;  // no share name
  // In "\\srv\data\Apps" the server ends at 5 and the share at 10, so the components start at 11.
  // "\\srv\data" has nothing below its root and gives its own length, 10.
  return shareEnd < full.size() ? shareEnd + 1 : full.size();
}

}  // namespace

bool UsableInstallFolder(const std::u16string& text, const std::u16string& fullPath) {
  // The typed text is tested as well as the full form, because a relative "Apps" also gets an
  // absolute full form. Either slash is accepted here, while ComponentsStart looks for a share's
  // parts by backslash only.
  const bool absolute = StartsWithDriveRoot(text) || (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]));
  if (!absolute) return false;
  const size_t start = ComponentsStart(fullPath);
  if (start == std::u16string::npos) return false;
  // `start` is at most the length of the full form, so substr cannot throw; a bare "C:\" leaves an
  // empty remainder.
  return CheckNameComponents(std::u16string_view(fullPath).substr(start)) == NameFault::None;
}

const char16_t* InstallCheckMessage(InstallCheck check) {
  switch (check) {
    case InstallCheck::NoAgreement: return Text(TextId::NoAgreementMessage).c_str();
    case InstallCheck::NoSpace: return Text(TextId::NoSpaceMessage).c_str();
    case InstallCheck::BadFolder: return Text(TextId::BadFolderMessage).c_str();
    // Ok leaves the switch instead of using a default label, so a compiler can warn when a new
    // check is not handled here.
    case InstallCheck::Ok: break;
  }
  return nullptr;
}

SetupExitCode InstallCheckExitCode(InstallCheck check) {
  switch (check) {
    case InstallCheck::NoAgreement: return SetupExitCode::NoAgreement;
    case InstallCheck::NoSpace: return SetupExitCode::NotEnoughSpace;
    case InstallCheck::BadFolder: return SetupExitCode::InvalidFolder;
    case InstallCheck::Ok: break;
  }
  return SetupExitCode::Installed;
}

std::u16string FreeSpaceRoot(const std::u16string& folder) {
  const std::u16string drive = ExtractFileDrive(folder);
  // "\\server\share" without its backslash is no root that GetDiskFreeSpaceExW accepts.
  return drive.empty() ? drive : IncludeTrailingBackslash(drive);
}

EarlierInstall DecideEarlierInstall(InstallState iCode, bool bSilent) {
  switch (iCode) {
    case INSTALL_OLDER:
    case INSTALL_SAME: return bSilent ? EarlierInstall::Proceed : EarlierInstall::Ask;
    // bSilent is not consulted here: an unattended run has no way past a newer installation.
    case INSTALL_NEWER: return EarlierInstall::Refuse;
    case INSTALL_NONE: break;
  }
  return EarlierInstall::None;
}

const char16_t* EarlierInstallMessage(InstallState iCode) {
  switch (iCode) {
    case INSTALL_OLDER: return Text(TextId::OlderInstalledQuestion).c_str();
    case INSTALL_SAME: return Text(TextId::SameInstalledQuestion).c_str();
    case INSTALL_NEWER: return Text(TextId::NewerInstalledMessage).c_str();
    case INSTALL_NONE: break;
  }
  return nullptr;
}

StartRequest ChooseStartRequest(InstallState iCode) {
  // INSTALL_NEWER gives AutomaticStart as well, so the refusal from DecideEarlierInstall has to be
  // honoured before this answer is used.
  return iCode != INSTALL_NONE ? StartRequest::AutomaticStart : StartRequest::InstallButton;
}

ResultReaction ReactToResult(PackageResult code) {
  switch (code) {
    case PKG_DONE: return {true, nullptr, SetupExitCode::Installed};
    case PKG_DECODE_FAILED: return {false, kDecodeFailed, SetupExitCode::ExtractionFailed};
    case PKG_WRITE_FAILED: return {false, Text(TextId::WriteFailedMessage).c_str(), SetupExitCode::WriteFailed};
    // Only a closing window stops the worker: the run has ended Cancelled, without a message.
    case PKG_STOPPED: return {false, nullptr, SetupExitCode::Cancelled};
    case PKG_BAD_HEADER:
    case PKG_BAD_DIGEST:
    case PKG_BAD_SIZE:
    default:
      // No other code is sent; an unknown one is still a failure, never a success.
      return {false, kDamagedPackage, SetupExitCode::DamagedPackage};
  }
}

// A write of "D:\a.dll" failing with code 112 adds a line with that path, then one with the error
// label and 112. Paths that were not restored follow under their own heading, one to a line. A
// null reaction message counts as empty text, and the added lines still appear.
std::u16string WorkerFailureMessage(const ResultReaction& reaction, const std::optional<FileFailure>& failedWrite,
                                    const std::vector<FileFailure>& notRestored) {
  std::u16string text = reaction.message ? reaction.message : u"";
  if (failedWrite) {
    text += u"\n" + failedWrite->path;
    text += u"\n" + Text(TextId::WriteErrorCode) + IntToText(failedWrite->result.code);
  }
  if (!notRestored.empty()) {
    text += u"\n" + Text(TextId::RestoreFailedMessage);
    for (const FileFailure& failure : notRestored) text += u"\n" + failure.path;
  }
  return text;
}

}  // namespace setup
