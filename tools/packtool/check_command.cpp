/*
 * Checks an install command list against the files of its package and reports the lines the setup
 * would ignore, cut short or carry out differently than written. The list and the record names are
 * first gathered into a PackageContents, from a package file, package bytes or a product folder.
 * CheckCommands then runs a Checker, which parses each line with the setup's own parser and
 * collects findings in a CheckReport. RunCheckCommand adds the package-wide findings, prints the
 * report and derives the exit code from it.
 */
#include "check_command.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <variant>

#include "actions/install_command.h"
#include "actions/path_macros.h"
#include "archive_reader.h"
#include "base/string_list.h"
#include "cli.h"
#include "command_file.h"
#include "file_io.h"
#include "package_findings.h"
#include "package_reader.h"
#include "platform/codepage.h"
#include "printable.h"
#include "platform/text.h"
#include "product_scan.h"
#include "session/folder_macros.h"
#include "settings/int_parse.h"
#include "shared_key_check.h"
#include "tool_error.h"

namespace packtool {
namespace {

using setup::FolderMacro;
using setup::MacroUse;

constexpr std::u16string_view kRootNames[] = {u"HKEY_CLASSES_ROOT", u"HKEY_CURRENT_CONFIG", u"HKEY_CURRENT_USER",
                                              u"HKEY_USERS", u"HKEY_LOCAL_MACHINE"};
// Upper case, because NotACommandFinding compares them with a trimmed, upper-cased keyword.
constexpr std::u16string_view kKeywords[] = {u"CREATESHORTCUT", u"WRITEREG", u"WINEXEC", u"UNINSTALL"};

std::string U8(std::u16string_view text) { return setup::ToUtf8(text); }

// Splits at each bar and keeps empty parts, which the field-count checks depend on: "a|b|" gives
// "a", "b" and "", and empty text gives one empty part. The result is therefore never empty, so
// back() is valid on it. The parts are views into the text and must not outlive it.
std::vector<std::u16string_view> SplitBars(std::u16string_view text) {
  std::vector<std::u16string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find(u'|', start);
    parts.push_back(text.substr(start, bar == std::u16string_view::npos ? std::u16string_view::npos : bar - start));
    if (bar == std::u16string_view::npos) return parts;
    start = bar + 1;
  }
}

// A record name or path field as a key for comparing: letter case folded (Windows file names) and
// runs of backslashes read as one ("$InstallDir\\a.exe" is the record "$InstallDir\a.exe").
std::u16string PathKey(std::u16string_view text) {
  std::u16string key;
  for (char16_t c : text) {
    // A leading pair of backslashes shrinks to one as well, so a key serves for comparing with
    // other keys, not for opening a file.
    if (c == u'\\' && !key.empty() && key.back() == u'\\') continue;
    key.push_back(c);
  }
  return setup::AnsiUpperCase(key);
}

// Made for a single run: findings gather in report_, and Run moves that out at the end. line_
// carries the number of the current line to the Error and Warning helpers, so the check functions
// need no line argument.
class Checker {
 public:
  // Record names are decoded from the code page and folded once here, so that CheckPath can
  // compare them directly with folded command fields.
  explicit Checker(const PackageContents& contents) : contents_(contents) {
    for (const std::string& name : contents.recordNames)
      records_.push_back(PathKey(setup::FromCodePage(contents.codePage, name)));
  }

  CheckReport Run() {
    const std::string_view bytes = contents_.commandBytes;
    std::vector<CommandFileLine> lines;
    // The two sources are decoded differently on purpose: a vendor's file is judged as it will be
    // after packing, a packed list as the setup will read it.
    if (contents_.vendorFile) {
      // As packtool build reads it: UTF-8 without a mark is recognised and converted.
      lines = DecodeCommandFile(bytes, contents_.codePage).lines;
    } else {
      // As the setup reads a package's list.
      const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
      // With a mark, with code page UTF-8 or with plain ASCII there is nothing to warn about.
      if (!bom && contents_.codePage != setup::kCodePageUtf8 && IsUtf8WithNonAscii(bytes)) {
        Add(0, CheckSeverity::Warning, CheckKind::CodePage,
            "the list looks like UTF-8 without a byte-order mark; the setup reads it in code page " +
                std::to_string(contents_.codePage) + " (packtool build converts such a file)");
      }
      setup::TStringList list;
      list.LoadFromBytes(bytes, contents_.codePage);
      size_t number = 0;
      for (const std::u16string& text : list.Lines()) lines.push_back({++number, text});
    }
    // Counts all lines, including the blank ones and comments that CheckLine passes over.
    report_.lines = lines.size();
    for (const CommandFileLine& line : lines) CheckLine(line.number, line.text);
    // report_ is a member, so a plain return would copy it; the move leaves it drained.
    return std::move(report_);
  }

 private:
  void Add(size_t line, CheckSeverity severity, CheckKind kind, std::string message) {
    report_.findings.push_back({line, severity, kind, std::move(message)});
  }
  // Uses line_, so it gives the right number only while CheckLine is handling a line; a finding
  // about the whole list goes through Add.
  void Error(CheckKind kind, std::string message) { Add(line_, CheckSeverity::Error, kind, std::move(message)); }
  void Warning(CheckKind kind, std::string message) { Add(line_, CheckSeverity::Warning, kind, std::move(message)); }

  // One line can collect several findings: the code page and NUL checks run whatever the command
  // is, then the checks of the one command type the parser returned.
  void CheckLine(size_t number, const std::u16string& text) {
    line_ = number;
    // Blank lines and '#' comments: packing drops them, and the setup would skip them.
    if (IsCommentLine(text)) return;
    CheckCodePage(text);
    const setup::InstallCommand command = setup::ParseInstallCommand(text);
    CheckNul(text, command);
    const size_t bar = text.find(u'|');
    // The raw text after the first bar is kept next to the parsed command, because the number of
    // fields decides which of them take effect. The substr is taken on a view: on the string
    // itself it would make a temporary, and arguments would point into freed memory.
    const std::u16string_view arguments =
        bar == std::u16string::npos ? std::u16string_view() : std::u16string_view(text).substr(bar + 1);
    if (const auto* none = std::get_if<setup::NotACommand>(&command)) {
      NotACommandFinding(*none, text);
    } else if (const auto* link = std::get_if<setup::CreateShortCutCommand>(&command)) {
      CheckShortCut(*link, arguments);
    } else if (const auto* reg = std::get_if<setup::WriteRegCommand>(&command)) {
      CheckWriteReg(*reg, arguments);
    } else if (const auto* exec = std::get_if<setup::WinExecCommand>(&command)) {
      CheckLaunch("WINEXEC", *exec);
    } else if (const auto* uninstall = std::get_if<setup::UninstallCommand>(&command)) {
      CheckLaunch("UNINSTALL", *uninstall);
    }
  }

  // Every character must survive the way to the code page and back: commands reach the registry,
  // links and process starts as ANSI text.
  void CheckCodePage(const std::u16string& text) {
    // Columns count from 1 and 0 means the text survives. Only the first lost character is
    // reported, so a line gives at most one such finding.
    const size_t column = FirstUncarriedColumn(text, contents_.codePage);
    if (column == 0) return;
    Error(CheckKind::CodePage, "code page " + std::to_string(contents_.codePage) +
                                   " cannot carry this text (from column " + std::to_string(column) +
                                   "); the setup sees '?' or U+FFFD there");
  }

  // Registry names, paths and command lines reach Windows as NUL-terminated text: Windows takes
  // a field only up to a NUL, so the setup would write another key or start another program than
  // the line says.
  void CheckNul(const std::u16string& text, const setup::InstallCommand& command) {
    const size_t nul = text.find(u'\0');
    if (nul == std::u16string::npos) return;
    // find counts from 0 and the message from 1: a NUL at index 4 is column 5.
    std::string what = "a NUL character (column " + std::to_string(nul + 1) + "): Windows reads the text only up to it";
    if (const auto* reg = std::get_if<setup::WriteRegCommand>(&command)) {
      const size_t inKey = reg->subKey.find(u'\0');
      // Shows the key that would really be opened: a subKey of "Software", NUL, "Vendor" is cut to
      // "Software". A NUL in another field gets the general message alone.
      if (inKey != std::u16string::npos)
        what += "; the setup writes to the key \"" + U8(reg->rootName) + "\\" + U8(reg->subKey.substr(0, inKey)) + "\"";
    }
    Error(CheckKind::NulCharacter, what);
  }

  void NotACommandFinding(const setup::NotACommand& none, const std::u16string& text) {
    // Without a bar there is no keyword to compare, so this case is settled first.
    if (none.reason == setup::NotACommandReason::NoBar) {
      Error(CheckKind::NotACommand, "no \"|\" in \"" + U8(text) + "\": the setup ignores the line");
      return;
    }
    // The parser has already refused the keyword, so a match after trimming means the blanks were
    // the cause: " WinExec " becomes "WINEXEC" and gets the more precise message.
    const std::u16string trimmed = setup::AnsiUpperCase(setup::Trim(none.keyword));
    for (std::u16string_view known : kKeywords) {
      if (trimmed == known) {
        Error(CheckKind::UnknownKeyword, "blank around the keyword \"" + U8(none.keyword) +
                                             "\": the setup does not trim it and ignores the line");
        return;
      }
    }
    Error(CheckKind::UnknownKeyword, "unknown keyword \"" + U8(none.keyword) +
                                         "\" (CreateShortCut, WriteReg, WinExec, Uninstall): the setup ignores the line");
  }

  // CreateShortCut|Target|LinkFile[|Description|[IconFile|]]
  void CheckShortCut(const setup::CreateShortCutCommand& c, std::u16string_view arguments) {
    // A description or icon counts only when a bar closes it. "T|L" has 2 parts, "T|L|D|" has 4
    // with the last empty, and "T|L|D|I|" has 5 with the last empty; none of these is reported.
    // "T|L|D" has 3 with text in the last, so D is reported as ignored.
    const std::vector<std::u16string_view> parts = SplitBars(arguments);
    const size_t n = parts.size();
    const bool lastEmpty = parts.back().empty();
    // Also covers a line with nothing after the keyword's bar, since empty text still splits into
    // one part.
    if (n == 1) {
      Error(CheckKind::FieldCount, "CreateShortCut needs Target|LinkFile: no link is made");
      return;
    }
    if (n == 3 && !lastEmpty)
      Error(CheckKind::FieldCount, "description \"" + U8(parts[2]) + "\" is ignored: a \"|\" must follow it");
    if (n == 4 && !lastEmpty)
      Error(CheckKind::FieldCount, "icon file \"" + U8(parts[3]) + "\" is ignored: a \"|\" must follow it");
    // Either a sixth part exists or the fifth holds text, as in "T|L|D|I|x".
    if (n > 5 || (n == 5 && !lastEmpty))
      Error(CheckKind::FieldCount, "text after the icon file's \"|\" is ignored");
    CheckPath("link target", c.target, true);
    // The link file is created by the command, so it is not looked for among the package's files.
    CheckPath("link file", c.linkFile, false);
    // An icon is optional; passing an empty one on would report a path that names nothing.
    if (!c.iconFile.empty()) CheckPath("icon file", c.iconFile, true);
  }

  // WriteReg|KeyPath or WriteReg|KeyPath|ValueName|TypeName|Data
  void CheckWriteReg(const setup::WriteRegCommand& c, std::u16string_view arguments) {
    const size_t n = SplitBars(arguments).size();
    // One field means a key alone and four or more carry a value; 2 and 3 lie between the two
    // forms.
    if (n == 2 || n == 3) {
      Error(CheckKind::FieldCount, "WriteReg takes KeyPath alone or KeyPath|ValueName|TypeName|Data; with " +
                                       std::to_string(n) + " fields only the key is created");
    }
    bool knownRoot = false;
    for (std::u16string_view root : kRootNames) knownRoot |= c.rootName == root;
    // Kept apart from an unknown root so that the message can quote the whole path, which the
    // parser left in subKey.
    if (c.rootName.empty()) {
      Error(CheckKind::UnknownRoot, "key path \"" + U8(c.subKey) +
                                        "\" has no root before a backslash: written under HKEY_LOCAL_MACHINE");
    } else if (!knownRoot) {
      Error(CheckKind::UnknownRoot, "unknown root \"" + U8(c.rootName) +
                                        "\" (HKEY_CLASSES_ROOT, HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER, HKEY_USERS, "
                                        "HKEY_LOCAL_MACHINE): written under HKEY_LOCAL_MACHINE");
    }
    // A line with a missing or unknown root has already been reported as going elsewhere, so the
    // shared-key rule is applied only to roots that are taken as written.
    if (knownRoot) {
      if (const auto shared = SharedKeyWarning(c)) Warning(CheckKind::SharedKey, *shared);
    }
    // With fewer than four fields there is no complete type and data; going on would add an
    // unknown-type finding on top of the field count.
    if (n < 4) return;
    // Type names are compared exactly, so "reg_dword" ends up in the unknown-type branch.
    if (c.typeName == u"REG_DWORD") {
      if (!setup::StrToInt32(c.data))
        Error(CheckKind::NotAnInteger, "REG_DWORD data \"" + U8(c.data) + "\" is not a 32-bit integer");
    } else if (c.typeName == u"REG_QWORD") {
      if (!setup::StrToInt64(c.data))
        Error(CheckKind::NotAnInteger, "REG_QWORD data \"" + U8(c.data) + "\" is not a 64-bit integer: 0 is written");
    } else if (c.typeName != u"REG_SZ") {
      Error(CheckKind::UnknownType, "unknown type \"" + U8(c.typeName) +
                                        "\" (REG_SZ, REG_DWORD, REG_QWORD): only the key is created");
    }
    // Runs for all types, so a macro in the data is looked at even when the type or number was
    // already reported.
    CheckText("data", c.data);
  }

  void CheckLaunch(const char* keyword, const setup::LaunchFields& f) {
    CheckPath("program", f.program, true);
    // No parameters field at all, as opposed to one that is present but empty. Only then can a
    // blank in the program field mean that parameters were written into it.
    if (!f.parameters) {
      // The macro's own name may hold a blank ("$Program Files"); only the rest counts.
      std::u16string_view rest = f.program;
      // "$Program Files\App\a.exe" leaves "\App\a.exe" after its 14-character macro and passes;
      // "$InstallDir\my app.exe" leaves "\my app.exe" and is warned about.
      if (const FolderMacro* macro = LeadingMacro(f.program)) rest.remove_prefix(macro->name.size());
      if (rest.find(u' ') != std::u16string_view::npos) {
        Warning(CheckKind::QuotedProgram, std::string(keyword) + " program \"" + U8(f.program) +
                                              "\" holds a blank: the whole field is quoted as one path; "
                                              "parameters go after a \"|\"");
      }
    } else {
      CheckText("parameters", *f.parameters);
    }
  }

  static const FolderMacro* LeadingMacro(std::u16string_view field) {
    // Without a backslash find returns npos and the whole field is the first component, so a bare
    // macro is recognised too.
    const std::u16string_view first = field.substr(0, field.find(u'\\'));
    return setup::FindFolderMacro(first, MacroUse::CommandPath);
  }

  // A path field (ExpandPathMacro). `inPackage`: the field names a file that the setup uses (link
  // target, icon, program), which must be one of the package's files when it lies in the install
  // folder.
  void CheckPath(const char* role, const std::u16string& field, bool inPackage) {
    if (setup::NamesNoPath(field)) {
      Error(CheckKind::EmptyPath, std::string(role) + " \"" + U8(field) + "\" names no path: the command does nothing");
      return;
    }
    const std::u16string_view first = std::u16string_view(field).substr(0, field.find(u'\\'));
    const FolderMacro* macro = nullptr;
    if (first.front() == u'$') {
      macro = setup::FindFolderMacro(first, MacroUse::CommandPath);
      if (!macro) {
        Error(CheckKind::UnknownMacro, std::string(role) + " \"" + U8(field) + "\": unknown macro \"" + U8(first) +
                                           "\" expands to nothing" + CaseHint(first, MacroUse::CommandPath));
        // The field expands to nothing, so searching the records for it would only add a
        // misleading second finding.
        return;
      }
    }
    // Macros are checked for all path fields; what follows asks whether the file exists, which
    // makes no sense for a link about to be created.
    if (!inPackage) return;
    // Only a macro that can also begin a record name is worth looking up. Other paths, absolute
    // ones included, fall through to the warning at the end.
    if (macro && macro->KnownTo(MacroUse::FileName)) {
      const std::u16string key = PathKey(field);
      for (const std::u16string& record : records_)
        if (record == key) return;
      // A file missing from the install folder is an error, because the package is expected to
      // bring it. In the other macro folders it may already be on the machine, so a warning is
      // enough.
      const bool installFolder = macro->csidl == setup::kInstallFolderMacro;
      Add(line_, installFolder ? CheckSeverity::Error : CheckSeverity::Warning, CheckKind::MissingFile,
          std::string(role) + " \"" + U8(field) + "\" is not a file of the package" +
              (installFolder ? "" : "; it must be on the machine already"));
      return;
    }
    Warning(CheckKind::MissingFile, std::string(role) + " \"" + U8(field) +
                                        "\" is outside the package's folders; it must be on the machine already");
  }

  // Free text (ReplacePathMacros): only the first "$InstallDir", "$Common Files", "$Program Files",
  // "$System32" and "$Windows" are replaced.
  void CheckText(const char* role, std::u16string_view text) {
    // Starts empty for each field, so a macro used once in the program's path and once in its
    // parameters is not counted as repeated.
    std::vector<const FolderMacro*> seen;
    // Moves on by one character after each "$", so a macro directly after another "$" is still
    // found.
    for (size_t at = text.find(u'$'); at != std::u16string_view::npos; at = text.find(u'$', at + 1)) {
      const std::u16string_view from = text.substr(at);
      const FolderMacro* exact = nullptr;
      const FolderMacro* folded = nullptr;
      for (const FolderMacro& m : setup::FolderMacros()) {
        if (from.size() < m.name.size()) continue;
        const std::u16string_view head = from.substr(0, m.name.size());
        // Exact and case-folded matches are kept apart, and the exact one is judged first below.
        // In "$InstallDir\a $InstallDir\b" the second is reported as a repeat; "$installdir" is
        // reported for its letter case; a "$" that begins no macro, as in "$5", gives no finding.
        if (head == m.name) exact = &m;
        else if (setup::SameTextIgnoreCase(head, m.name)) folded = &m;
      }
      if (exact && exact->KnownTo(MacroUse::CommandText)) {
        bool again = false;
        // Macros are told apart by the address of their table entry.
        for (const FolderMacro* s : seen) again |= s == exact;
        if (again) {
          Warning(CheckKind::MacroInText, std::string(role) + ": only the first \"" + U8(exact->name) +
                                              "\" is replaced; this one stays as text");
        }
        seen.push_back(exact);
      } else if (exact) {
        Warning(CheckKind::MacroInText, std::string(role) + ": \"" + U8(exact->name) +
                                            "\" is not replaced in free text; it stays as text");
      } else if (folded && folded->KnownTo(MacroUse::CommandText)) {
        Warning(CheckKind::MacroInText, std::string(role) + ": \"" + U8(from.substr(0, folded->name.size())) +
                                            "\" is not replaced (macros are case-sensitive: \"" +
                                            U8(folded->name) + "\")");
      }
    }
  }

  // Looks only among macros valid for the given use, so it does not suggest a spelling that would
  // fail as well. Returns empty text when nothing fits, which lets the caller append it
  // unconditionally.
  static std::string CaseHint(std::u16string_view name, MacroUse use) {
    for (const FolderMacro& m : setup::FolderMacros())
      if (m.KnownTo(use) && setup::SameTextIgnoreCase(name, m.name))
        return " (macros are case-sensitive: \"" + U8(m.name) + "\")";
    return "";
  }

  // A reference, not a copy: the contents must outlive the Checker.
  const PackageContents& contents_;
  // Record names as PathKey makes them; compare them only with text that went through PathKey too.
  std::vector<std::u16string> records_;
  CheckReport report_;
  size_t line_ = 0;
};

}  // namespace

size_t CheckReport::Errors() const {
  size_t n = 0;
  // The comparison adds 1 for an error and 0 otherwise.
  for (const CheckFinding& f : findings) n += f.severity == CheckSeverity::Error;
  return n;
}

// Whatever is not an error counts as a warning, the same two-way split SeverityName makes.
size_t CheckReport::Warnings() const { return findings.size() - Errors(); }

// Each call gets a fresh Checker, so no findings or line number carry over from an earlier list.
CheckReport CheckCommands(const PackageContents& contents) { return Checker(contents).Run(); }

const char* SeverityName(CheckSeverity severity) { return severity == CheckSeverity::Error ? "error" : "warning"; }

// These names are printed in brackets and documented for users, so changing one changes the
// output. A new kind needs its case here, or it prints as "?".
const char* KindName(CheckKind kind) {
  switch (kind) {
    case CheckKind::NotACommand: return "not-a-command";
    case CheckKind::UnknownKeyword: return "unknown-keyword";
    case CheckKind::FieldCount: return "field-count";
    case CheckKind::EmptyPath: return "empty-path";
    case CheckKind::UnknownRoot: return "unknown-root";
    case CheckKind::UnknownType: return "unknown-type";
    case CheckKind::NotAnInteger: return "not-an-integer";
    case CheckKind::UnknownMacro: return "unknown-macro";
    case CheckKind::MacroInText: return "macro-in-text";
    case CheckKind::MissingFile: return "missing-file";
    case CheckKind::QuotedProgram: return "quoted-program";
    case CheckKind::CodePage: return "code-page";
    case CheckKind::SharedKey: return "shared-key";
    case CheckKind::NulCharacter: return "nul-character";
    case CheckKind::NoUninstaller: return "no-uninstaller";
    case CheckKind::Upgrade: return "upgrade";
  }
  return "?";
}

std::string FormatCheckReport(const CheckReport& report, const std::string& source) {
  std::string out;
  for (const CheckFinding& f : report.findings) {
    // Messages quote the list's text, which may hold any character: escaped, so that every
    // finding stays one line and no control sequence reaches the terminal.
    out += Printable(source) + ":" + std::to_string(f.line) + ": " + SeverityName(f.severity) + " [" +
           KindName(f.kind) + "]: " + Printable(f.message) + "\n";
  }
  // The totals cover whatever findings the report holds at this point, so anything added must be
  // added before formatting. One error and no warnings in 12 lines reads "1 error, 0 warnings in
  // 12 lines".
  const size_t errors = report.Errors();
  const size_t warnings = report.Warnings();
  out += std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
         (warnings == 1 ? " warning in " : " warnings in ") + std::to_string(report.lines) +
         (report.lines == 1 ? " line\n" : " lines\n");
  return out;
}

PackageContents UnpackedContents(const UnpackedPackage& unpacked, unsigned codePage) {
  // The view points into the unpacked archive's memory. What is kept from it is copied into
  // strings, so the result stays valid after the archive is gone.
  const ArchiveView view = ReadArchive(unpacked.archive.Memory(), unpacked.archive.Size(), unpacked.header.FileCount);
  PackageContents contents;
  contents.codePage = codePage;
  for (const ArchiveEntry& e : view.entries) {
    contents.recordNames.push_back(e.name);
    if (setup::SameTextIgnoreCase(setup::FromCodePage(codePage, e.name), setup::FromUtf8(kSettingsRecord)))
      contents.settingsBytes = std::string(reinterpret_cast<const char*>(e.data), e.dataSize);
  }
  // Assigned with an explicit length, so NUL bytes inside the list are kept and CheckNul can
  // report them.
  contents.commandBytes.assign(reinterpret_cast<const char*>(view.commands), view.commandsSize);
  // strnlen stops at the field's end, so a version that fills the field without a NUL is read
  // whole and no further.
  contents.version = std::string(unpacked.header.Version, strnlen(unpacked.header.Version, sizeof(unpacked.header.Version)));
  return contents;
}

PackageContents PackageFileContents(const std::filesystem::path& package, unsigned codePage) {
  UnpackedPackage unpacked;
  ReadAndUnpack(package, unpacked);
  return UnpackedContents(unpacked, codePage);
}

PackageContents PackageBytesContents(const std::vector<uint8_t>& package, const std::string& what, unsigned codePage) {
  UnpackedPackage unpacked;
  UnpackBytes(package, what, unpacked);
  return UnpackedContents(unpacked, codePage);
}

PackageContents ProductContents(const std::filesystem::path& productDir, const std::filesystem::path& commands,
                                unsigned codePage) {
  PackageContents contents;
  contents.codePage = codePage;
  // Makes Run decode the list as packing would, so the reported numbers are those of the vendor's
  // own file. The version stays empty here; RunCheckCommand fills it from --version.
  contents.vendorFile = true;
  ScanOptions scan;
  scan.codePage = codePage;
  for (const ProductFile& file : ScanProduct(productDir, scan)) {
    contents.recordNames.push_back(file.name);
    // Compared as decoded text without letter case, as UnpackedContents does, so the settings file
    // is recognised alike before and after packing.
    if (setup::SameTextIgnoreCase(setup::FromCodePage(codePage, file.name), setup::FromUtf8(kSettingsRecord))) {
      const std::vector<uint8_t> settings = ReadWholeFile(file.source);
      contents.settingsBytes = std::string(settings.begin(), settings.end());
    }
  }
  const std::vector<uint8_t> bytes = ReadWholeFile(commands);
  contents.commandBytes.assign(bytes.begin(), bytes.end());
  return contents;
}

namespace {

const ArgumentEntry kArguments[] = {{"<package-or-product-dir>", "the package or product folder"}};
const OptionEntry kOptions[] = {
    {"--commands", "<file>", "the command list of a product folder (not with a package)"},
    {"--version", "<text>", "with a product folder: the version it will be packed with (compared with MainVersion)"},
    {"--codepage", "<n>", "code page of the record names and commands, default 936", false, false, CheckCodePage},
};

}  // namespace

const CommandTable kCheckCommand = {
    "check", kArguments, kOptions,
    "Reads every command line with the setup's parser and reports, with line numbers,\n"
    "errors (the setup would skip the line, drop a field, write nothing or elsewhere, or\n"
    "start or link a file of the install folder that the package lacks) and warnings.\n"
    "Checks a package's command list, or a product folder's with --commands (its file's\n"
    "lines, comments counted). The rule in brackets is described in docs/commands.md.\n"};

int RunCheckCommand(int argc, char** argv) {
  const ParsedCommandLine line = ParseCommandLine(kCheckCommand, argc, argv);
  if (line.help) return PrintUsage(kCheckCommand, stdout);
  const std::string& input = line.arguments[0];
  const std::string commands = line.Value("--commands");
  const unsigned codePage = CodePageOption(line, 936);

  PackageContents contents;
  std::string source;
  const std::filesystem::path path = ArgPath(input);
  std::error_code error;
  // With an error_code, a missing or unreadable path gives false instead of throwing and is
  // treated as a package.
  if (std::filesystem::is_directory(path, error)) {
    if (commands.empty()) throw ToolError(kExitUsage, "check: a product folder needs --commands <file>");
    contents = ProductContents(path, ArgPath(commands), codePage);
    // Converted to code page bytes, the form in which a package's header holds its version.
    if (line.Has("--version")) contents.version = setup::ToCodePage(codePage, setup::FromUtf8(line.Value("--version")));
    source = commands;
  } else {
    if (!commands.empty()) {
      // A mistyped product folder also arrives here with --commands given; testing for existence
      // first reports the missing path instead of blaming the option.
      if (!std::filesystem::exists(path, error)) throw ToolError(kExitUnreadable, "cannot open " + input);
      throw ToolError(kExitUsage, "check: --commands goes with a product folder, not a package");
    }
    if (line.Has("--version")) throw ToolError(kExitUsage, "check: --version goes with a product folder, not a package");
    contents = PackageFileContents(path, codePage);
    source = input + " (commands)";
  }

  CheckReport report = CheckCommands(contents);
  // Added before formatting, so these findings count in the totals and in the exit code.
  AddPackageFindings(contents, report);
  const std::string text = FormatCheckReport(report, source);
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A failed check is a normal result with its own exit code; ToolError is kept for input that
  // cannot be checked at all.
  return report.Passed() ? kExitOk : kExitCheckFailed;
}

}  // namespace packtool
