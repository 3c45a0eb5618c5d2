// packtool check: the install command list read line by line with the setup's own parser
// (actions/install_command.h), before it ships.
//
// Severity. An error is a line that the setup will carry out differently from what it says,
// silently: it skips the line (unknown keyword, no bar), drops a field, writes nothing or writes
// under another root, writes 0 instead of a number, expands a path to nothing, links to or starts
// a program of the install folder that the package does not contain, or turns text into '?'. A
// warning is a line that the setup carries out as written but that is often not what was meant:
// a macro left as literal text, a program expected to be on the machine already, a program field
// with a blank that is quoted as one path, a package's list that looks like UTF-8 while the setup
// reads code page 936 (packtool build converts a vendor's UTF-8 file), a registry write into a key that Windows or other programs share. A list with warnings only passes.
// Blank lines and lines whose first character other than blanks is '#' are comments.
// The kinds' names are the rules of docs/commands.md ("Check findings").
//
// `make-setup` runs CheckCommands on the package it is about to embed and stops when the report
// has an error, unless --force is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "options.h"

namespace packtool {

struct UnpackedPackage;

// What the check needs to know about a package: its record names and its command list.
struct PackageContents {
  std::vector<std::string> recordNames;  // ANSI bytes, "$InstallDir\QnMgr.exe"
  std::string commandBytes;              // the command list exactly as the package carries it
  unsigned codePage = 936;               // code page of both
  // commandBytes are the vendor's file (command_file.h), not a package's list: read as build
  // reads it (UTF-8 without a mark recognised), line numbers of the file, comments included.
  bool vendorFile = false;
  // The package's version (header bytes in the code page); none when unknown (a product folder
  // checked without --version).
  std::optional<std::string> version;
  // The bytes of $InstallDir\Data\User.dat, the settings file, when the package has one.
  std::optional<std::string> settingsBytes;
};

enum class CheckSeverity { Error, Warning };

enum class CheckKind {
  NotACommand,     // a line with text but no "|"
  UnknownKeyword,  // none of the four keywords (a blank around one included)
  FieldCount,      // fields missing, or text the command ignores
  EmptyPath,       // a path field that names no path (empty, or beginning with a backslash)
  UnknownRoot,     // WRITEREG root that is none of the five names: written under HKEY_LOCAL_MACHINE
  UnknownType,     // WRITEREG type that is none of REG_SZ, REG_DWORD, REG_QWORD: nothing written
  NotAnInteger,    // REG_DWORD or REG_QWORD data that is not an integer of that size
  UnknownMacro,    // "$..." first component of a path field that no macro of paths names
  MacroInText,     // free text with a macro that is not replaced there (warning)
  MissingFile,     // a link target, icon or program that the package does not contain
  QuotedProgram,   // a program alone whose field holds a blank: quoted as one path (warning)
  CodePage,        // text that the code page cannot carry, or a file that looks like UTF-8
  SharedKey,       // WRITEREG into a key Windows or other programs share: uninstall removes the value only (warning)
  NulCharacter,    // a NUL in the line: Windows reads the field only up to it
  NoUninstaller,   // no $InstallDir\unstall.exe, which the uninstall entry names (warning)
  Upgrade,         // what the next version reads to recognise this installation is missing or differs (warning)
};

struct CheckFinding {
  size_t line = 0;  // counted from 1; 0 for the whole list
  CheckSeverity severity = CheckSeverity::Error;
  CheckKind kind = CheckKind::NotACommand;
  std::string message;  // UTF-8, one line
};

struct CheckReport {
  std::vector<CheckFinding> findings;  // in line order
  size_t lines = 0;                    // lines read
  size_t Errors() const;
  size_t Warnings() const;
  bool Passed() const { return Errors() == 0; }
};

CheckReport CheckCommands(const PackageContents& contents);

// The contents of a package file (verified and decompressed as the setup does; ToolError as
// package_reader.h), or of a product folder and a command list file (ToolError as product_scan.h).
PackageContents PackageFileContents(const std::filesystem::path& package, unsigned codePage);
// The contents of a package already verified and decompressed (package_reader.h).
PackageContents UnpackedContents(const UnpackedPackage& unpacked, unsigned codePage);
// The same for package bytes in memory; `what` names them in an error.
PackageContents PackageBytesContents(const std::vector<uint8_t>& package, const std::string& what, unsigned codePage);
// A product folder's: commandBytes are the vendor's file (vendorFile).
PackageContents ProductContents(const std::filesystem::path& productDir, const std::filesystem::path& commands,
                                unsigned codePage);

// "error" / "warning"; "unknown-keyword", "field-count", ...
const char* SeverityName(CheckSeverity severity);
const char* KindName(CheckKind kind);

// One line per finding, "<source>:<line>: error [unknown-keyword]: <message>", then a summary
// line ("3 errors, 1 warning in 12 lines"). Control characters of the source and the messages are
// escaped (printable.h), so the text holds no NUL and no line break but the ends of its lines.
std::string FormatCheckReport(const CheckReport& report, const std::string& source);

extern const CommandTable kCheckCommand;

// packtool check (PACKAGE | PRODUCT_DIR --commands F) [--codepage N]. Exit 0 without errors,
// kExitCheckFailed with one.
int RunCheckCommand(int argc, char** argv);

}  // namespace packtool
