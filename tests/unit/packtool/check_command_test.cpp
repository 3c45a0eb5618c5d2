// packtool check on command lists: each broken line reported with its line number, kind and
// severity; lines the setup carries out as written reported not at all.
#include "check_command.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "package_findings.h"
#include "platform/codepage.h"
#include "settings/config.h"
#include "test_package.h"
#include "tool_error.h"

namespace packtool {
namespace {

// Builds the package that the command-list tests share: five fixed record names plus the given
// command bytes. The other fields keep their defaults, so a test that needs a vendor's file sets
// vendorFile itself.
PackageContents Contents(const std::string& commandBytes) {
  PackageContents c;
  // The rows below depend on these names. A program or icon under $InstallDir that is not here,
  // such as b.exe, missing.exe or no.ico, gives MissingFile; My Tool.exe is here for its space,
  // which QuotedProgram needs. Adding or renaming a record can change what a row expects.
  c.recordNames = {"$InstallDir\\a.exe", "$InstallDir\\My Tool.exe", "$InstallDir\\Data\\User.dat",
                   "$Program Files\\Corbelwick\\t.exe", "$Common Files\\Corbelwick\\c.dll"};
  c.commandBytes = commandBytes;
  return c;
}

// Code page 936 bytes of UTF-8 text.
std::string Gbk(const std::string& utf8) { return setup::ToCodePage(936, setup::FromUtf8(utf8)); }

// One command line and the single finding it must give. Where hasFinding is false, kind and
// severity are fillers: the loop moves on before it compares them.
struct Row {
  const char* line;  // UTF-8, converted to code page 936 unless `raw`
  bool hasFinding;
  CheckKind kind;
  CheckSeverity severity;
  // Set for bytes that are not valid UTF-8, which Gbk would alter on the way through UTF-16. Such
  // a line goes into the list byte for byte.
  bool raw = false;
};

// Short names that keep the table rows readable; the later tests in this namespace use them too.
constexpr auto E = CheckSeverity::Error;
constexpr auto W = CheckSeverity::Warning;

TEST(CheckCommands, EachBrokenLineIsReportedWithItsLineNumberKindAndSeverity) {
  // The integer rows sit at the limits: 4294967296 is 2^32, one more than 32 bits hold, and is
  // refused, while $FFFFFFFF passes as hexadecimal. -9223372036854775808 is the lowest signed
  // 64-bit value and passes as REG_QWORD. For macros in text, $InstallDir twice in one value gives
  // the warning, but $InstallDir and $Windows once each do not. Each row must hold exactly one
  // fault, since the loop asks for exactly one finding.
  const Row rows[] = {
      // Keywords.
      {" WriteReg|HKEY_LOCAL_MACHINE\\Software\\X", true, CheckKind::UnknownKeyword, E},
      {"WriteReg |HKEY_LOCAL_MACHINE\\Software\\X", true, CheckKind::UnknownKeyword, E},
      {"WriteRg|HKEY_LOCAL_MACHINE\\Software\\X", true, CheckKind::UnknownKeyword, E},
      {"WriteReg", true, CheckKind::NotACommand, E},
      {"wRiTeReG|HKEY_LOCAL_MACHINE\\Software\\X", false, {}, E},
      {"   ", false, {}, E},
      // WriteReg fields, roots, types and integers.
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\X|Name", true, CheckKind::FieldCount, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\X|Name|REG_SZ", true, CheckKind::FieldCount, E},
      {"WriteReg|HKCU\\Software\\X|N|REG_SZ|v", true, CheckKind::UnknownRoot, E},
      {"WriteReg|Software", true, CheckKind::UnknownRoot, E},
      {"WriteReg|hkey_current_user\\Software\\X|N|REG_SZ|a|b", false, {}, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_BINARY|00", true, CheckKind::UnknownType, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_DWORD|1x", true, CheckKind::NotAnInteger, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_DWORD|4294967296", true, CheckKind::NotAnInteger, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_DWORD|", true, CheckKind::NotAnInteger, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_QWORD|ten", true, CheckKind::NotAnInteger, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|reg_dword|$FFFFFFFF", false, {}, E},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_QWORD|-9223372036854775808", false, {}, E},
      // A key that Windows or other programs share: uninstall removes only the value (warning).
      {"WriteReg|HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment|OSTRAVIN_HOME|"
       "REG_SZ|x", true, CheckKind::SharedKey, W},
      {"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run|Tray|REG_SZ|x", true,
       CheckKind::SharedKey, W},
      {"WriteReg|HKEY_CLASSES_ROOT\\txtfile\\shell\\Ostravin\\command", true, CheckKind::SharedKey, W},
      {"WriteReg|HKEY_USERS\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Run|O|REG_SZ|x", true,
       CheckKind::SharedKey, W},
      {"WriteReg|HKEY_CURRENT_USER\\Software\\Corbelwick|N|REG_SZ|x", false, {}, E},
      // Macros in free text: left as text.
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_SZ|$Desktop\\x", true, CheckKind::MacroInText, W},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_SZ|$InstallDir;$InstallDir", true, CheckKind::MacroInText, W},
      {"WinExec|$InstallDir\\a.exe|-dir $installdir", true, CheckKind::MacroInText, W},
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_SZ|$InstallDir;$Windows;US$5", false, {}, E},
      // CreateShortCut fields and paths.
      {"CreateShortCut|$InstallDir\\a.exe", true, CheckKind::FieldCount, E},
      {"CreateShortCut|$InstallDir\\a.exe|$Desktop\\a.lnk|desc", true, CheckKind::FieldCount, E},
      {"CreateShortCut|$InstallDir\\a.exe|$Desktop\\a.lnk|d|$InstallDir\\a.exe", true, CheckKind::FieldCount, E},
      {"CreateShortCut|$InstallDir\\a.exe|$Desktop\\a.lnk|d|$InstallDir\\a.exe|x", true, CheckKind::FieldCount, E},
      {"CreateShortCut|$InstallDir\\missing.exe|$Desktop\\a.lnk", true, CheckKind::MissingFile, E},
      {"CreateShortCut|$InstallDir\\a.exe|$Desktop\\a.lnk|d|$InstallDir\\no.ico|", true, CheckKind::MissingFile, E},
      {"CreateShortCut|$InstallDir\\a.exe|$Desk\\a.lnk", true, CheckKind::UnknownMacro, E},
      {"CreateShortCut|$installdir\\a.exe|$Desktop\\a.lnk", true, CheckKind::UnknownMacro, E},
      {"CreateShortCut|\\a.exe|$Desktop\\a.lnk", true, CheckKind::EmptyPath, E},
      {"CreateShortCut|$InstallDir\\\\A.EXE|$Programs\\O\\卸载.lnk|电脑管家|$InstallDir\\a.exe|", false, {}, E},
      {"CreateShortCut|$InstallDir\\a.exe|$Desktop\\a.lnk|", false, {}, E},
      // Programs.
      {"WinExec|$InstallDir\\b.exe|-x", true, CheckKind::MissingFile, E},
      {"Uninstall|$InstallDir\\b.exe", true, CheckKind::MissingFile, E},
      {"WinExec|$Windows\\notepad.exe", true, CheckKind::MissingFile, W},
      {"WinExec|C:\\Tools\\x.exe|-q", true, CheckKind::MissingFile, W},
      {"WinExec|$InstallDir\\My Tool.exe", true, CheckKind::QuotedProgram, W},
      {"WinExec|$InstallDir\\My Tool.exe|", false, {}, E},
      {"WinExec|$Program Files\\Corbelwick\\t.exe", false, {}, E},
      {"WinExec|", true, CheckKind::EmptyPath, E},
      {"Uninstall|\\x.exe|-q", true, CheckKind::EmptyPath, E},
      {"Uninstall|$InstallDir\\a.exe|-uninstall -hide", false, {}, E},
      // Text the code page cannot carry: a byte pair that is no GBK character.
      {"WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_SZ|\x81\x20", true, CheckKind::CodePage, E, true},
  };
  for (const Row& row : rows) {
    // A good first line, so the number reported is the row's own (2), not the first.
    const std::string list =
        "WriteReg|HKEY_LOCAL_MACHINE\\Software\\Ok\r\n" + (row.raw ? std::string(row.line) : Gbk(row.line)) + "\r\n";
    // The list is checked as package bytes in code page 936, which is why the UTF-8 rows were
    // converted first. Without that, the Chinese rows would bring an encoding warning of their
    // own.
    const CheckReport report = CheckCommands(Contents(list));
    SCOPED_TRACE(row.line);
    // The good first line is covered here as well: a finding on it would make the report non-empty
    // and fail the row.
    if (!row.hasFinding) {
      EXPECT_TRUE(report.findings.empty()) << FormatCheckReport(report, "list");
      continue;
    }
    // ASSERT rather than EXPECT, because findings[0] below must exist. It leaves the test at the
    // first row with a wrong count, so the rows after it are not run.
    ASSERT_EQ(report.findings.size(), 1u) << FormatCheckReport(report, "list");
    const CheckFinding& f = report.findings[0];
    EXPECT_EQ(f.line, 2u);
    // Names are compared instead of enumerators so that a failure prints readable text. The
    // std::string on one side makes this a comparison of characters, not of pointers.
    EXPECT_EQ(KindName(f.kind), std::string(KindName(row.kind)));
    EXPECT_EQ(f.severity, row.severity);
    // With one finding in the report its severity alone decides: a warning leaves the check
    // passed, an error fails it.
    EXPECT_EQ(report.Passed(), row.severity == W);
  }
}

TEST(CheckCommands, FindingsKeepLineOrderAndTheSummaryCountsThem) {
  const std::string list =
      "WinExec|$InstallDir\\a.exe\n"
      "\n"
      "Bogus|x\r\n"
      "WinExec|$Windows\\w.exe\r"
      "WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_DWORD|x\r\n";
  const CheckReport report = CheckCommands(Contents(list));
  ASSERT_EQ(report.findings.size(), 3u);
  EXPECT_EQ(report.findings[0].line, 3u);
  EXPECT_EQ(report.findings[1].line, 4u);
  EXPECT_EQ(report.findings[2].line, 5u);
  EXPECT_EQ(report.Errors(), 2u);
  EXPECT_EQ(report.Warnings(), 1u);
  const std::string text = FormatCheckReport(report, "cmds.txt");
  EXPECT_NE(text.find("cmds.txt:3: error [unknown-keyword]: unknown keyword \"Bogus\""), std::string::npos) << text;
  EXPECT_NE(text.find("cmds.txt:5: error [not-an-integer]"), std::string::npos) << text;
  // The summary counts the empty line, and the CRLF at the very end starts no sixth line. The
  // singular "1 warning" beside the plural "2 errors" is part of the expected text.
  EXPECT_NE(text.find("2 errors, 1 warning in 5 lines\n"), std::string::npos) << text;
}

TEST(CheckCommands, TextEncodingOfTheWholeList) {
  // UTF-8 without a byte-order mark: the setup reads GBK, so the Chinese text turns into other
  // characters; a warning for the whole list (line 0).
  const std::string utf8 = "CreateShortCut|$InstallDir\\a.exe|$Desktop\\卸载.lnk\r\n";
  // The bytes go in without Gbk, unlike in the table above. One finding for the whole list means
  // the misread Chinese name gives no second finding on its own line.
  CheckReport report = CheckCommands(Contents(utf8));
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].line, 0u);
  EXPECT_EQ(report.findings[0].kind, CheckKind::CodePage);
  EXPECT_EQ(report.findings[0].severity, W);

  // With the mark the setup reads UTF-8: fine until a character that GBK lacks must go out as
  // ANSI text (here a registry value).
  report = CheckCommands(Contents("\xEF\xBB\xBF" + utf8 + "WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_SZ|\xF0\x9F\x98\x80\r\n"));
  ASSERT_EQ(report.findings.size(), 1u) << FormatCheckReport(report, "list");
  EXPECT_EQ(report.findings[0].line, 2u);
  EXPECT_EQ(report.findings[0].kind, CheckKind::CodePage);
  EXPECT_EQ(report.findings[0].severity, E);
}

// A vendor's file: UTF-8 without a mark read as UTF-8, comments skipped, lines of the file.
TEST(CheckCommands, AVendorsFileIsReadAsBuildReadsItWithItsOwnLineNumbers) {
  PackageContents c = Contents("# links\n\nCreateShortCut|$InstallDir\\a.exe|$Desktop\\卸载.lnk\n"
                               "   # WinExec|x\nWinExex|$InstallDir\\a.exe\n");
  // This flag makes the difference: the same kind of unmarked UTF-8 text gave a CodePage warning
  // in the test above, and here it must give none.
  c.vendorFile = true;
  const CheckReport report = CheckCommands(c);
  // A single finding shows two things at once: the Chinese shortcut name was read correctly, and
  // the WinExec inside the indented comment was not taken for a command.
  ASSERT_EQ(report.findings.size(), 1u) << FormatCheckReport(report, "cmds.txt");
  EXPECT_EQ(report.findings[0].line, 5u);
  EXPECT_EQ(report.findings[0].kind, CheckKind::UnknownKeyword);
  // The count is of lines in the vendor's file, with the comments and the empty line, and not of
  // the three commands.
  EXPECT_EQ(report.lines, 5u);
}

// A NUL ends the text Windows is given; control bytes reach the report only escaped.
TEST(CheckCommands, NulIsAnErrorAndNoControlByteIsPrintedRaw) {
  using namespace std::string_literals;
  // The s suffix on the pieces with \0 keeps the bytes after the NUL; a plain literal turned into
  // a std::string would end there. The last piece is split after \x07 because the B of Bogus is a
  // hexadecimal digit and would be read into the escape.
  const std::string list = "WriteReg|HKEY_LOCAL_MACHINE\\Software\\A\0B|N|REG_SZ|x\r\n"s +
                           "WinExec|$InstallDir\\a.exe|-x \x1b[2J\r\n" +
                           "WriteReg|HKEY_LOCAL_MACHINE\\Software\\S|N|REG_SZ|a\0b\r\n"s +
                           "\x1b]0;title\x07" "Bogus|x\r\n";
  const CheckReport report = CheckCommands(Contents(list));
  ASSERT_EQ(report.findings.size(), 3u) << FormatCheckReport(report, "l");
  EXPECT_EQ(report.findings[0].kind, CheckKind::NulCharacter);
  EXPECT_EQ(report.findings[0].line, 1u);
  // The message names the key as it will really be written, cut at the NUL: A and not A followed
  // by B.
  EXPECT_NE(report.findings[0].message.find("the setup writes to the key \"HKEY_LOCAL_MACHINE\\Software\\A\""),
            std::string::npos) << report.findings[0].message;
  EXPECT_EQ(report.findings[1].kind, CheckKind::NulCharacter);
  EXPECT_EQ(report.findings[1].line, 3u);
  EXPECT_EQ(report.findings[2].kind, CheckKind::UnknownKeyword);
  // The list's name holds an escape byte as well, since the name starts the report lines and has
  // to be escaped like text from the list.
  const std::string text = FormatCheckReport(report, "l\x1b.txt");
  // The cast matters where char is signed: a byte from 0x80 up, as in UTF-8 text, would be
  // negative there and fail the comparison. Only the line feed between report lines is allowed
  // below 0x20.
  for (char ch : text) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << static_cast<int>(ch);
  EXPECT_NE(text.find("l\\x1b.txt:4: error [unknown-keyword]: unknown keyword \"\\x1b]0;title\\x07Bogus\""),
            std::string::npos) << text;
  EXPECT_NE(text.find("3 errors, 0 warnings in 4 lines\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace packtool

namespace packtool {
namespace {

// What make-setup hands to the check: the package it is about to embed, from memory.
TEST(CheckCommands, ReadsAPackageFromMemoryAsTheSetupWould) {
  // Names b.exe while the archive holds only a.exe, so the check at the end has something to find
  // if it uses the record names read from the package.
  const std::string commands = "WinExec|$InstallDir\\b.exe\r\n";
  const std::string package = setup::testpkg::BuildPackage(
      setup::testpkg::BuildArchive({{"$InstallDir\\a.exe", "x"}}, commands), 1);
  // The vector is filled from the string's iterators, so zero bytes in the package are copied like
  // the rest.
  const PackageContents contents =
      PackageBytesContents(std::vector<uint8_t>(package.begin(), package.end()), "setup package", 936);
  EXPECT_EQ(contents.recordNames, std::vector<std::string>{"$InstallDir\\a.exe"});
  // The command bytes must come back unchanged, with their CRLF, because the check takes its line
  // numbers and encoding from them.
  EXPECT_EQ(contents.commandBytes, commands);
  const CheckReport report = CheckCommands(contents);
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(report.findings[0].kind, CheckKind::MissingFile);

  std::vector<uint8_t> damaged(package.begin(), package.end());
  // Flips the lowest bit of the last byte. The length stays the same, so the damage can be noticed
  // only from the content and not from a missing end.
  damaged.back() ^= 1;
  // FAIL ends the test if nothing is thrown. An exception of another type is not caught here and
  // fails the test too, so only a ToolError with kExitBadPackage passes.
  try {
    PackageBytesContents(damaged, "setup package", 936);
    FAIL() << "a damaged package was read";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.code(), kExitBadPackage);
  }
}

}  // namespace
}  // namespace packtool

// Through the real executable: the example package the setup embeds, exit codes and messages.
namespace packtool {
namespace {

// The code stays -1 when the tool cannot be started or does not exit by itself. A real exit status
// lies between 0 and 255, so -1 matches none of the expected codes.
struct Outcome {
  int code = -1;
  std::string out;  // stdout and stderr
};

// The arguments reach the shell as they are, so callers put paths in single quotes; these also
// keep the backslashes of Windows folders such as 'D:\Soft'. Standard error is merged into
// standard output because the tests look for messages and reports in one text.
Outcome RunTool(const std::string& args) {
  const std::string command = "'" PACKTOOL_PATH "' " + args + " 2>&1";
  Outcome o;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return o;
  char buf[4096];
  // The pipe is read to its end before pclose, so the tool can finish writing even when its output
  // is larger than the pipe holds. Appending by count keeps zero bytes, which the tests must be
  // able to see.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) o.out.append(buf, n);
  // pclose waits for the shell and returns a wait status, not the exit code, so the code has to be
  // taken out of it. An end by signal gives -1.
  const int status = ::pclose(p);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

TEST(CheckAndPlanCommands, ExamplePackagePassesAndFailuresHaveTheirExitCodes) {
  namespace fs = std::filesystem;
  // The process number keeps two test runs at the same time from writing into each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("packtool-check-" + std::to_string(::getpid()));
  // The folder InstallDir inside the product stands for $InstallDir, so a command naming
  // $InstallDir\a.exe finds the file written next.
  fs::create_directories(dir / "product" / "InstallDir");
  // The temporary stream is destroyed at the end of the statement, which writes out and closes the
  // file before the tool is started.
  std::ofstream(dir / "product" / "InstallDir" / "a.exe") << "x";
  std::ofstream(dir / "broken.txt", std::ios::binary) << "WinExec|$InstallDir\\a.exe\r\nWinExex|$InstallDir\\a.exe\r\n";
  std::ofstream(dir / "bad.pkg", std::ios::binary) << "not a package";
  const std::string example = "'" EXAMPLE_PACKAGE "'";
  const std::string product = "'" + (dir / "product").string() + "'";
  const std::string broken = "'" + (dir / "broken.txt").string() + "'";
  // Written the Linux way: UTF-8 without a mark, comments; a NUL and an escape sequence further on.
  std::ofstream(dir / "vendor.txt", std::ios::binary)
      << "# Ostravin\n\nCreateShortCut|$InstallDir\\a.exe|$Desktop\\奥斯特拉文.lnk\n"
      << std::string("WriteReg|HKEY_CURRENT_USER\\Software\\A\0B\n", 40) << "WinExex|\x1b[2J\n";
  std::ofstream(dir / "carried.txt", std::ios::binary) << "# c\nWriteReg|HKEY_CURRENT_USER\\S|N|REG_SZ|\xF0\x9F\x98\x80\n";
  const std::string vendor = "'" + (dir / "vendor.txt").string() + "'";
  const std::string out = "'" + (dir / "out.pkg").string() + "'";

  // The output is only a part of what the tool must print, so the vendor file is checked three
  // times, each time for another part. An empty output leaves just the exit code to compare. In
  // the rows for refused folders, "exit code 8" is text in the message, while the tool itself ends
  // with kExitUsage.
  const struct {
    std::string args;
    int code;
    std::string output;
  } cases[] = {
      {"check " + example, kExitOk, "0 errors, 0 warnings in 12 lines\n"},
      {"check " + product + " --commands " + broken, kExitCheckFailed,
       "broken.txt:2: error [unknown-keyword]: unknown keyword \"WinExex\""},
      {"check " + product + " --commands " + vendor, kExitCheckFailed,
       "vendor.txt:4: error [nul-character]: a NUL character (column 38)"},
      {"check " + product + " --commands " + vendor, kExitCheckFailed,
       "vendor.txt:5: error [unknown-keyword]: unknown keyword \"WinExex\""},
      // The product has no uninstaller, settings file or InstallPath line: three package warnings.
      {"check " + product + " --commands " + vendor, kExitCheckFailed, "2 errors, 3 warnings in 5 lines\n"},
      {"build " + product + " --commands '" + (dir / "carried.txt").string() + "' --version 1 -o " + out,
       kExitBadProduct, "carried.txt:2: code page 936 cannot carry this text"},
      {"build " + product + " --version 'v1.2 beta' -o " + out, kExitUsage,
       "--version \"v1.2 beta\": \"v1\" is not a number"},
      {"make-setup --stub none.exe " + product + " --version 1.2.3.4.5 -o " + out, kExitUsage,
       "--version \"1.2.3.4.5\": more than 4 numbers"},
      {"check " + product, kExitUsage, "needs --commands"},
      {"check " + example + " --commands " + broken, kExitUsage, "goes with a product folder"},
      {"check '" + (dir / "none.pkg").string() + "' --commands " + broken, kExitUnreadable, "cannot open"},
      {"check '" + (dir / "bad.pkg").string() + "'", kExitBadPackage, ""},
      {"plan " + example + " --json", kExitOk, "\"installPath\": \"C:\\\\Program Files (x86)\\\\Corbelwick\\\\\""},
      {"plan " + example + " --x64 --install-dir 'D:\\Soft'", kExitOk, "Install folder: D:\\Soft\\Corbelwick\\\n"},
      // Folders the setup refuses end the plan as they end the setup: InvalidFolder, exit 2 here.
      {"plan " + example + " --install-dir 'relative\\dir'", kExitUsage, "exit code 8"},
      {"plan " + example + " --install-dir '\\\\?\\C:\\x'", kExitUsage, "exit code 8"},
      {"plan " + example + " --install-dir 'C:\\Soft\\nul'", kExitUsage, "exit code 8"},
      {"plan " + example + " --folder 16", kExitUsage, "CSIDL=PATH"},
      {"plan", kExitUsage, "the package is missing"},
      {"plan '" + (dir / "bad.pkg").string() + "'", kExitBadPackage, ""},
  };
  for (const auto& c : cases) {
    const Outcome o = RunTool(c.args);
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.out;
    EXPECT_NE(o.out.find(c.output), std::string::npos) << c.args << "\n" << o.out;
    // Runs for every case, but it matters most for vendor.txt, whose last line holds an escape
    // sequence that must not reach the terminal raw.
    for (char ch : o.out) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << c.args << "\n" << o.out;
  }
  // The loop uses only EXPECT, so a failed case does not end the test before the folder is
  // removed.
  fs::remove_all(dir);
}

}  // namespace
}  // namespace packtool

// The package as a whole: the uninstaller that the uninstall entry names, and what the next
// version reads to recognise this installation as an earlier one (all warnings, on line 0).
namespace packtool {
namespace {

// A settings file with [BaseInfo] MainVersion, encoded as packtool settings set writes it.
std::string SettingsWithMainVersion(const std::u16string& version) {
  // Section and key names go through EncodeName and the value through EncodeValue, while brackets,
  // equals sign and line ends stay plain. The text is put together in UTF-16 and converted to
  // UTF-8 as a whole.
  return setup::ToUtf8(u"[" + setup::TConfig::EncodeName(u"BaseInfo") + u"]\r\n" +
                       setup::TConfig::EncodeName(u"MainVersion") + u"=" + setup::TConfig::EncodeValue(version) +
                       u"\r\n");
}

TEST(PackageFindings, WarnWhenTheUninstallerOrWhatTheNextVersionReadsIsMissing) {
  // The good InstallPath line: this root, this value name and $InstallDir as the value. The rows
  // below change one of these at a time, and only letter case and a closing backslash may differ
  // without a warning.
  const std::string installPath = "WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir\r\n";
  const std::string settings = SettingsWithMainVersion(u"2.1.0.5");
  struct Case {
    const char* why;
    std::vector<std::string> records;
    // No value means the package has no settings file. That is a different case from a file that
    // lacks MainVersion: both give Upgrade, but with different messages.
    std::optional<std::string> settingsBytes;
    std::string commands;
    // No value means the version is unknown; MainVersion is then not compared and gives no
    // warning.
    std::optional<std::string> version;
    // Upgrade can occur twice: in the last row once for the missing settings file and once for the
    // missing InstallPath, after NoUninstaller, which makes the "3 warnings" of the summary.
    std::vector<CheckKind> kinds;  // the warnings, in order
    const char* text;              // in the report
  } cases[] = {
      {"all there", {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"}, settings, installPath, "2.1.0.5", {}, ""},
      {"letter case as Windows ignores it",
       {"$InstallDir\\UNSTALL.EXE", "$InstallDir\\data\\user.dat"}, settings,
       "WriteReg|HKEY_LOCAL_MACHINE\\Software\\corbelwick\\setup|installpath|REG_SZ|$InstallDir\\\r\n", "2.1.0.5", {}, ""},
      {"version unknown (a product folder without --version)",
       {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"}, settings, installPath, std::nullopt, {}, ""},
      {"no uninstaller", {"$InstallDir\\Data\\User.dat"}, settings, installPath, "2.1.0.5",
       {CheckKind::NoUninstaller}, "no $InstallDir\\unstall.exe"},
      {"an uninstaller elsewhere", {"$InstallDir\\bin\\unstall.exe", "$InstallDir\\Data\\User.dat"}, settings,
       installPath, "2.1.0.5", {CheckKind::NoUninstaller}, "no $InstallDir\\unstall.exe"},
      {"no settings file", {"$InstallDir\\unstall.exe"}, std::nullopt, installPath, "2.1.0.5", {CheckKind::Upgrade},
       "no settings file $InstallDir\\Data\\User.dat"},
      {"a settings file without MainVersion", {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"},
       std::string("[63914579]\r\n"), installPath, "2.1.0.5", {CheckKind::Upgrade}, "has no [BaseInfo] MainVersion"},
      {"MainVersion differs", {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"}, settings, installPath,
       "2.2", {CheckKind::Upgrade}, "MainVersion \"2.1.0.5\" in $InstallDir\\Data\\User.dat differs from the package's version \"2.2\""},
      {"no InstallPath", {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"}, settings,
       "WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|Channel|REG_SZ|x\r\n", "2.1.0.5", {CheckKind::Upgrade},
       "does not find this installation"},
      {"InstallPath under another root", {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"}, settings,
       "WriteReg|HKEY_CURRENT_USER\\SOFTWARE\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir\r\n", "2.1.0.5",
       {CheckKind::Upgrade}, "does not find this installation"},
      {"InstallPath that is not the install folder", {"$InstallDir\\unstall.exe", "$InstallDir\\Data\\User.dat"},
       settings, "WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|InstallPath|REG_SZ|C:\\Fixed\r\n",
       "2.1.0.5", {CheckKind::Upgrade}, "does not find this installation"},
      {"nothing at all", {"$InstallDir\\a.exe"}, std::nullopt, "", "1.0",
       {CheckKind::NoUninstaller, CheckKind::Upgrade, CheckKind::Upgrade}, "3 warnings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Records and settings bytes are set separately, so a row that has a settings file must list
    // User.dat among its records and give the bytes too.
    PackageContents contents;
    contents.recordNames = c.records;
    contents.settingsBytes = c.settingsBytes;
    contents.commandBytes = c.commands;
    contents.version = c.version;
    CheckReport report = CheckCommands(contents);
    AddPackageFindings(contents, report);
    const std::string text = FormatCheckReport(report, "list");
    std::vector<CheckKind> kinds;
    for (const CheckFinding& f : report.findings) {
      EXPECT_EQ(f.severity, CheckSeverity::Warning) << text;
      EXPECT_EQ(f.line, 0u) << text;
      kinds.push_back(f.kind);
    }
    // Comparing the whole vector checks number, order and repeats at once, and an empty list of
    // kinds demands a report without findings.
    EXPECT_EQ(kinds, c.kinds) << text;
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    EXPECT_TRUE(report.Passed());
  }
}

// Through the executable: a product folder checked with the version it will be packed with.
TEST(PackageFindings, CheckOfAProductFolderComparesMainVersionWithVersion) {
  namespace fs = std::filesystem;
  // Another folder name than in the test above, so the two tests cannot disturb each other when
  // they run side by side.
  const fs::path dir = fs::temp_directory_path() / ("packtool-upgrade-" + std::to_string(::getpid()));
  fs::create_directories(dir / "product" / "InstallDir" / "Data");
  std::ofstream(dir / "product" / "InstallDir" / "unstall.exe") << "x";
  // The version 3.0 is stored here and compared below, first with --version 3.0 and then with 3.1.
  // The uninstaller and the InstallPath line are present as well, so the version is the only thing
  // that can give a warning.
  std::ofstream(dir / "product" / "InstallDir" / "Data" / "User.dat", std::ios::binary)
      << SettingsWithMainVersion(u"3.0");
  std::ofstream(dir / "commands.txt", std::ios::binary)
      << "WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir\r\n";
  const std::string base = "check '" + (dir / "product").string() + "' --commands '" + (dir / "commands.txt").string() + "'";
  const Outcome same = RunTool(base + " --version 3.0");
  EXPECT_EQ(same.code, kExitOk);
  EXPECT_NE(same.out.find("0 errors, 0 warnings in 1 line"), std::string::npos) << same.out;
  const Outcome other = RunTool(base + " --version 3.1");
  // The exit code is the same as for the matching version; only the printed warning tells the two
  // runs apart.
  EXPECT_EQ(other.code, kExitOk) << "a warning only";
  EXPECT_NE(other.out.find(":0: warning [upgrade]: MainVersion \"3.0\""), std::string::npos) << other.out;
  EXPECT_EQ(RunTool("check '" EXAMPLE_PACKAGE "' --version 1.0").code, kExitUsage) << "a package has its version";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace packtool
