/*
 * Turns the course and the result of an uninstall into lines of text for the log. DescribeRemoval
 * and DescribeUninstallExitCode only build text from finished results, and their caller writes it.
 * LoggingUninstallView works during the run instead: it stands between the uninstaller and the
 * real view and writes as each question or message passes through.
 */
#include "uninstall/uninstall_log.h"

#include "platform/codepage.h"

namespace setup {
namespace {

// The switch has no default label, so compilers that check enum switches can report a code added
// without a name.
const char* CodeName(UninstallExitCode code) {
  switch (code) {
    case UninstallExitCode::Removed: return "Removed";
    case UninstallExitCode::NothingInstalled: return "NothingInstalled";
    case UninstallExitCode::ManifestUnreadable: return "ManifestUnreadable";
    case UninstallExitCode::Cancelled: return "Cancelled";
    case UninstallExitCode::AlreadyRunning: return "AlreadyRunning";
    case UninstallExitCode::RelaunchedElevated: return "RelaunchedElevated";
    case UninstallExitCode::ElevationFailed: return "ElevationFailed";
    case UninstallExitCode::VersionUnreadable: return "VersionUnreadable";
    case UninstallExitCode::EntriesRefused: return "EntriesRefused";
    case UninstallExitCode::FilesRemain: return "FilesRemain";
    case UninstallExitCode::KeysRemain: return "KeysRemain";
    case UninstallExitCode::RemovedAtRestart: return "RemovedAtRestart";
    case UninstallExitCode::UnexpectedError: return "UnexpectedError";
  }
  // Reached only by a value outside the listed codes, such as one cast from a plain number.
  return "Unknown";
}

std::u16string Quoted(const std::u16string& text) { return u"\"" + text + u"\""; }

// The element type picks the overload. This one takes plain texts and gives lines such as: file
// deleted: "C:\A\b.txt". An empty list adds no line.
void Add(std::vector<std::u16string>& lines, const char16_t* what, const std::vector<std::u16string>& items) {
  for (const std::u16string& item : items) lines.push_back(what + Quoted(item));
}

// Failures also carry their result code, in decimal: an item with code 5 ends in: "C:\A\b.txt",
// error 5.
void Add(std::vector<std::u16string>& lines, const char16_t* what, const std::vector<Failure>& items) {
  for (const Failure& item : items)
    lines.push_back(what + Quoted(item.what) + u", error " + FromUtf8(std::to_string(item.result.code)));
}

}  // namespace

std::u16string DescribeUninstallExitCode(UninstallExitCode code) {
  return FromUtf8(std::string(CodeName(code)) + " (" + std::to_string(ExitCodeNumber(code)) + ")");
}

// The order of the calls is the order of the lines, grouped by kind and not by time. A report with
// nothing in it gives an empty vector.
std::vector<std::u16string> DescribeRemoval(const RemovalReport& r) {
  std::vector<std::u16string> lines;
  Add(lines, u"command failed: ", r.commandsFailed);
  Add(lines, u"file deleted: ", r.removedFiles);
  Add(lines, u"file to be deleted at restart: ", r.filesAtRestart);
  Add(lines, u"file not deleted: ", r.filesLeft);
  Add(lines, u"shared file kept (still counted by another program): ", r.filesKept);
  Add(lines, u"registry value deleted: ", r.removedValues);
  Add(lines, u"registry value not deleted: ", r.valuesLeft);
  Add(lines, u"registry key deleted: ", r.removedKeys);
  Add(lines, u"registry key not deleted: ", r.keysLeft);
  Add(lines, u"registry key kept (holds what is not the product's): ", r.keysKept);
  Add(lines, u"folder deleted: ", r.removedFolders);
  Add(lines, u"folder to be deleted at restart: ", r.foldersAtRestart);
  // RefusedEntry fits neither overload of Add, so it has its own loop, which logs the entry's text
  // alone.
  for (const RefusedEntry& refused : r.refused) lines.push_back(u"entry refused: " + Quoted(refused.entry));
  return lines;
}

bool LoggingUninstallView::Confirm(const std::u16string& text) {
  // The line holds both question and answer, so it can be written only after the user has replied.
  const bool yes = inner_.Confirm(text);
  log_.Line(u"question: " + Quoted(text) + u" answered " + (yes ? u"Yes" : u"No"));
  return yes;
}

void LoggingUninstallView::ShowMessage(const std::u16string& text, bool warning) {
  // Written before the box opens, so the line does not wait for the user to close it. In a silent
  // run RunUninstall shows no messages, and so none are logged here.
  log_.Line(u"message: " + Quoted(text));
  inner_.ShowMessage(text, warning);
}

}  // namespace setup
