#include "run/install_rules.h"

#include "package/package.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "texts/texts.h"

namespace setup {

const char16_t* const kMessageTitle = Text(TextId::SetupTitle).c_str();
const char16_t* const kVendorFolder = Text(TextId::VendorFolder).c_str();
const char16_t* const kNoPackageMessage = Text(TextId::NoPackageMessage).c_str();

namespace {

const char16_t* const kDamagedPackage = Text(TextId::DamagedPackageMessage).c_str();
const char16_t* const kDecodeFailed = Text(TextId::DecodeFailedMessage).c_str();

}  // namespace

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
  return IncludeTrailingBackslash(sCmdPath);
}

InstallCheck CheckInstall(bool agreed, uint64_t needSize, uint64_t freeSize,
                          const std::optional<std::u16string>& fullPath) {
  if (!agreed) return InstallCheck::NoAgreement;
  // needSize comes from a 32-bit header field, so the sum cannot overflow.
  if (needSize + kSpareBytes > freeSize) return InstallCheck::NoSpace;
  if (!fullPath || fullPath->empty()) return InstallCheck::BadFolder;
  return InstallCheck::Ok;
}

const char16_t* InstallCheckMessage(InstallCheck check) {
  switch (check) {
    case InstallCheck::NoAgreement: return Text(TextId::NoAgreementMessage).c_str();
    case InstallCheck::NoSpace: return Text(TextId::NoSpaceMessage).c_str();
    case InstallCheck::BadFolder: return Text(TextId::BadFolderMessage).c_str();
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
