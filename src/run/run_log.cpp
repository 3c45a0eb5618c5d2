/*
 * Turns each step of a run into one line of text and hands that line to a log. DescribeStep visits
 * the RunStep variant with Describe, whose overload for the step's type puts the line together
 * from the small helpers above it. Texts that a step holds as ANSI bytes go through FromAnsi
 * first, and ErrorOf closes the line, adding nothing on success, so it can be appended without a
 * test. LogListener wraps this in a callable for the run; the code here keeps no state between
 * steps.
 */
#include "run/run_log.h"

#include <variant>

#include "platform/codepage.h"
#include "platform/text.h"

namespace setup {
namespace {

// std::to_string gives plain digits, so the conversion from UTF-8 cannot change them.
std::u16string Number(uint64_t value) { return FromUtf8(std::to_string(value)); }

// The quotes keep an empty text, or one that ends in a space, visible in the line.
std::u16string Quoted(std::u16string_view text) { return u"\"" + std::u16string(text) + u"\""; }

// ", error 5" for a failure; nothing for success.
std::u16string ErrorOf(OsResult result) {
  return result.ok() ? std::u16string() : u", error " + Number(result.code);
}

std::u16string KeyName(RegRoot root, const std::string& subKeyAnsi) {
  return std::u16string(RegRootName(root)) + u"\\" + FromAnsi(subKeyAnsi);
}

// Strings and the two number types are decoded; other data is given only by type and length, so
// its bytes stay out of the log.
std::u16string ValueData(uint32_t type, const std::string& data) {
  auto little = [&](size_t n) {
    uint64_t x = 0;
    // The lowest byte comes first: bytes 10 27 (hex) give 0x2710, logged as 10000. Data shorter
    // than `n` reads as if filled up with zeros. The cast to uint8_t must come first, or a byte
    // from 0x80 up could be sign-extended and set the higher bits too.
    for (size_t i = 0; i < n && i < data.size(); ++i) x |= static_cast<uint64_t>(static_cast<uint8_t>(data[i])) << (8 * i);
    return x;
  };
  switch (type) {
    case kRegSz: {
      std::string text = data;
      // Removes a single terminating NUL, if the stored bytes have one, so that it does not end up
      // inside the quotes.
      if (!text.empty() && text.back() == '\0') text.pop_back();
      return u"REG_SZ " + Quoted(FromAnsi(text));
    }
    case kRegDword: return u"REG_DWORD " + Number(little(4));
    case kRegQword: return u"REG_QWORD " + Number(little(8));
    default: return u"type " + Number(type) + u", " + Number(data.size()) + u" bytes";
  }
}

const char16_t* StateText(InstallState state) {
  switch (state) {
    case INSTALL_NONE: return u"none";
    case INSTALL_OLDER: return u"older than the package";
    case INSTALL_SAME: return u"the package's version";
    case INSTALL_NEWER: return u"newer than the package";
  }
  // Reached only by a number outside the enumerators, as each case above returns.
  return u"?";
}

// The visitor for std::visit: each alternative of RunStep needs an overload here, and all must
// return the same type. A new kind of step without one does not compile.
struct Describe {
  std::u16string operator()(const RunStarted& s) const {
    std::u16string line = u"command line: " + Quoted(s.parameters) + u"; unattended: " + (s.silent ? u"yes" : u"no");
    if (!s.cmdFolder.empty()) line += u"; /d= " + Quoted(s.cmdFolder);
    return line;
  }
  std::u16string operator()(const EarlierInstallFound& s) const {
    if (s.state == INSTALL_NONE) return u"earlier installation: none (package version " + s.packageVersion + u")";
    return u"earlier installation: version " + Quoted(s.installedVersion) + u" in " + Quoted(s.folder) + u", " +
           StateText(s.state) + u" (package version " + s.packageVersion + u")";
  }
  std::u16string operator()(const InstallFolderChosen& s) const {
    std::u16string line = u"install folder: " + Quoted(s.folder);
    // The source decides the ending. An upgrade with an unused "/d=" gives: install folder:
    // "C:\A\" (the earlier installation's: an upgrade cannot move the product; /d= "D:\B\" is not
    // used). The closing bracket is added last because the middle part is optional.
    switch (s.source) {
      case FolderSource::Default: return line + u" (the default)";
      case FolderSource::CommandLine: return line + u" (from /d=)";
      case FolderSource::OptionsPage: return line + u" (from the options page)";
      case FolderSource::EarlierInstall:
        line += u" (the earlier installation's: an upgrade cannot move the product";
        if (!s.ignored.empty()) line += u"; /d= " + Quoted(s.ignored) + u" is not used";
        return line + u")";
    }
    return line;
  }
  std::u16string operator()(const SpaceChecked& s) const {
    // No value means the free space could not be found out; it is worded apart from a full disk,
    // which shows as 0 bytes.
    return u"free space for " + Quoted(s.folder) + u": " + (s.freeBytes ? Number(*s.freeBytes) + u" bytes" : u"unknown") +
           u"; needed: " + Number(s.needBytes) + u" bytes";
  }
  std::u16string operator()(const PackageVerdict& s) const {
    return u"package: " + FromUtf8(PackageResultName(s.code)) + u" (" + Number(static_cast<uint32_t>(s.code)) + u")";
  }
  std::u16string operator()(const FileWritten& s) const {
    if (!s.result.ok()) return u"file not written: " + Quoted(s.path) + ErrorOf(s.result);
    return u"file written: " + Quoted(s.path) + u" (" + Number(s.size) + u" bytes)";
  }
  std::u16string operator()(const FileMoved& s) const {
    return (s.result.ok() ? u"file moved: " : u"file not moved: ") + Quoted(s.from) + u" -> " + Quoted(s.to) +
           ErrorOf(s.result);
  }
  std::u16string operator()(const FileDeleted& s) const {
    std::u16string what = s.atRestart ? u"file to be deleted at restart: " : u"file deleted: ";
    // Two flags give four wordings: the line above picks the one for success, and a failure
    // replaces it here as a whole.
    if (!s.result.ok()) what = s.atRestart ? u"file not scheduled for deletion: " : u"file not deleted: ";
    return what + Quoted(s.path) + ErrorOf(s.result);
  }
  std::u16string operator()(const FolderCreated& s) const {
    // Tested by code before the general outcome, so a folder that was already there gets its own
    // wording and no error number.
    if (s.result.code == kErrorAlreadyExists) return u"folder exists: " + Quoted(s.path);
    return (s.result.ok() ? u"folder created: " : u"folder not created: ") + Quoted(s.path) + ErrorOf(s.result);
  }
  std::u16string operator()(const FolderRemoved& s) const {
    if (s.atRestart)
      return (s.result.ok() ? u"folder to be removed at restart: " : u"folder not scheduled for removal: ") +
             Quoted(s.path) + ErrorOf(s.result);
    return (s.result.ok() ? u"folder removed: " : u"folder not removed: ") + Quoted(s.path) + ErrorOf(s.result);
  }
  std::u16string operator()(const RegistryKeyCreated& s) const {
    return (s.result.ok() ? u"registry key: " : u"registry key not opened: ") + KeyName(s.root, s.subKey) +
           ErrorOf(s.result);
  }
  std::u16string operator()(const RegistryValueWritten& s) const {
    // An empty name still shows as "" here, while in RegistryDeleted an empty name means that the
    // key itself was deleted.
    return (s.result.ok() ? u"registry value: " : u"registry value not written: ") + KeyName(s.root, s.subKey) +
           u" " + Quoted(FromAnsi(s.name)) + u" = " + ValueData(s.type, s.data) + ErrorOf(s.result);
  }
  std::u16string operator()(const RegistryDeleted& s) const {
    std::u16string line = s.name.empty() ? u"registry key deleted: " + KeyName(s.root, s.subKey)
                                         : u"registry value deleted: " + KeyName(s.root, s.subKey) + u" " + Quoted(FromAnsi(s.name));
    // The line is worded as a success first and turned round by a prefix, as in: not registry key
    // deleted: ..., error 5.
    if (!s.result.ok()) line = u"not " + line;
    return line + ErrorOf(s.result);
  }
  std::u16string operator()(const LinkCreated& s) const {
    return (s.result.ok() ? u"link: " : u"link not made: ") + Quoted(s.request.linkFile) + u" -> " +
           Quoted(FromAnsi(s.request.targetAnsi)) + ErrorOf(s.result.error);
  }
  std::u16string operator()(const ProgramStarted& s) const {
    // The command line is shown when there is one; a program started by its path alone leaves it
    // empty.
    const std::u16string what = s.commandLineAnsi.empty() ? Quoted(s.program) : Quoted(FromAnsi(s.commandLineAnsi));
    return (s.result.ok() ? u"program started: " : u"program not started: ") + what +
           (s.wait ? u" (waited for)" : u"") + ErrorOf(s.result);
  }
  std::u16string operator()(const CommandCarriedOut& s) const {
    return u"command: " + Quoted(s.line) + (s.ok ? u" (done)" : u" (failed)");
  }
  std::u16string operator()(const MessageShown& s) const { return u"message: " + Quoted(s.text); }
  std::u16string operator()(const QuestionAnswered& s) const {
    return u"question: " + Quoted(s.text) + u" answered " + (s.yes ? u"Yes" : u"No");
  }
  std::u16string operator()(const RunEnded& s) const { return u"run ended: " + DescribeExitCode(s.code); }
};

}  // namespace

// A number without a name is still readable: 99 would give "Unknown (99)".
std::u16string DescribeExitCode(SetupExitCode code) {
  return FromUtf8(ExitCodeName(code)) + u" (" + Number(static_cast<uint32_t>(ToExitCode(code))) + u")";
}

std::u16string DescribeStep(const RunStep& step) { return std::visit(Describe{}, step); }

std::function<void(const RunStep&)> LogListener(TLogWriter& log) {
  // The line is made and written on the thread that reports the step, which for extracted files
  // may be the worker's. The capture is a plain reference and does not keep the log alive.
  return [&log](const RunStep& step) { log.Line(DescribeStep(step)); };
}

}  // namespace setup
