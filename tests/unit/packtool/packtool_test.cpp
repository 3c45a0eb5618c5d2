// packtool through its real executable: round trip, reproducibility, refusals and exit codes, and
// its verdict on malformed archives against the setup's.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "file_io.h"
#include "package/archive.h"
#include "package/package.h"
#include "package_writer.h"
#include "test_package.h"
#include "tool_error.h"

namespace fs = std::filesystem;

namespace {

// What one run of the tool left behind. The code stays -1 when popen fails or the shell did not
// exit normally, so it cannot be mistaken for a real exit status, which lies in 0 to 255.
struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// Reads in binary so CR LF and NUL bytes survive for byte-wise comparison. A file that cannot be
// opened gives an empty string rather than a failure, so callers that compare two files first
// assert that the step which writes them succeeded.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the tool through the shell: env is put in front as a VAR=value assignment for this command
// alone, and args are pasted in unescaped, so callers quote each path with Q. popen captures just
// stdout, which is why stderr goes to a file; the process id in its name keeps parallel test
// processes apart.
Outcome RunPacktool(const std::string& args, const std::string& env = "") {
  const fs::path errFile = fs::temp_directory_path() / ("packtool_test_err_" + std::to_string(::getpid()));
  const std::string command = env + " '" PACKTOOL_PATH "' " + args + " 2>'" + errFile.string() + "'";
  Outcome o;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return o;
  char buf[4096];
  // Appends by count, not as a C string, so NUL bytes in the output are kept.
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), p)) > 0) o.out.append(buf, n);
  // pclose waits for the shell and returns the shell's status, so it must come before stderr is
  // read: until then the tool may still be writing to that file.
  const int status = ::pclose(p);
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.err = ReadFile(errFile);
  fs::remove(errFile);
  return o;
}

// Creates missing parent folders, replaces the content and sets a known time. The default,
// 1600000000, is 2020-09-13 12:26:40 UTC, the time the list test expects for each product file.
void WriteFile(const fs::path& path, const std::string& content, time_t mtime = 1600000000) {
  fs::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement. A stream still open here would
  // flush later and overwrite the modification time set below.
  std::ofstream(path, std::ios::binary) << content;
  // Access time first, then modification time. The quarter second shows that fractions are
  // carried: list prints it as .2500000, and being a multiple of 100 ns it fits those seven
  // decimals without rounding.
  const struct timespec times[2] = {{mtime, 0}, {mtime, 250000000}};
  utimensat(AT_FDCWD, path.c_str(), times, 0);
}

// Single quotes keep blanks, $ and backslashes literal in the shell. A path that itself holds a
// single quote would end the quoting early.
std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

// Gives each test a private folder holding a small product and a command list. The product has six
// files in three macro folders, and tests depend on that count, on the sizes and on the sort
// order, so a change to SetUp must be carried into the expected list output.
class Packtool : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id separates parallel test processes, and the test name separates tests within
    // one process.
    dir_ = fs::temp_directory_path() / ("packtool_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id and test name may have left, since
    // several tests assert that a file does not exist.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    product_ = dir_ / "product";
    WriteFile(product_ / "InstallDir" / "readme.txt", "read me\r\n");
    // 3000 equal bytes in a nested folder; the next file is empty. Together they cover a long run
    // and a record without data.
    WriteFile(product_ / "InstallDir" / "Data" / "Skin" / "skin.ini", std::string(3000, 's'));
    WriteFile(product_ / "InstallDir" / "Data" / "empty.dat", "");
    // 'B' (0x42) is below 'D' (0x44) and 'r' (0x72), so byte-wise order puts this file before Data
    // and readme.txt.
    WriteFile(product_ / "InstallDir" / "B.txt", "upper case sorts first");
    // A folder name with a blank and a file name outside ASCII, to carry both through quoting,
    // packing and listing.
    WriteFile(product_ / "Common Files" / "Corbelwick" / "\xE5\x85\xB1\xE4\xBA\xAB.txt", "shared");  // 共享.txt
    WriteFile(product_ / "Windows" / "x.dll", std::string(100, '\x90'));
    commands_ = dir_ / "commands.txt";
    // The last line has no line end on purpose: packing adds CR LF, which is why the round trip
    // expects two more bytes than this file holds.
    WriteFile(commands_, "CreateShortCut(\"$InstallDir\\QnMgr.exe\")\r\nlast line without end");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The usual complete build command. Callers append options to it; the case with a 16-digit
  // version adds a second --version and relies on the later one counting.
  std::string BuildArgs(const fs::path& out) const {
    return "build " + Q(product_) + " --commands " + Q(commands_) + " --version 2.5.1 -o " + Q(out);
  }

  fs::path dir_, product_, commands_;
};

// list shows the command list as the setup parses it, line by line, in the package's code page
// (the blank line is a comment, which packing drops).
TEST_F(Packtool, ListNumbersTheParsedCommandsAndMarksLinesTheSetupSkips) {
  // "快捷方式" in code page 936 (BF EC BD DD B7 BD CA BD), listed in UTF-8.
  WriteFile(commands_,
            "WriteReg|HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir\r\n"
            "CreateShortCut|$InstallDir\\QnMgr.exe|$Desktop\\\xBF\xEC\xBD\xDD\xB7\xBD\xCA\xBD.lnk\r\n"
            "\r\n"
            " WinExec|$InstallDir\\QnMgr.exe\r\n"
            "Uninstall|$InstallDir\\QnTray.exe|-quit\r\n");
  const fs::path pkg = dir_ / "c.pkg";
  ASSERT_EQ(RunPacktool(BuildArgs(pkg)).code, 0);
  const Outcome list = RunPacktool("list " + Q(pkg));
  ASSERT_EQ(list.code, 0) << list.err;
  // The four lines must appear together and in this order. The numbers run 1 to 4 although the
  // file has five lines, because the blank one is gone. The third command starts with a blank, so
  // its keyword is " WinExec", which is unknown, and a '!' takes the place of the second blank
  // after the number.
  const std::string expected =
      "   1  WRITEREG root=\"HKEY_LOCAL_MACHINE\" key=\"Software\\Corbelwick\\Setup\" value=\"InstallPath\" "
      "type=\"REG_SZ\" data=\"$InstallDir\"\n"
      "   2  CREATESHORTCUT target=\"$InstallDir\\QnMgr.exe\" link=\"$Desktop\\\xE5\xBF\xAB\xE6\x8D\xB7\xE6\x96\xB9\xE5\xBC\x8F.lnk\"\n"
      "   3 !not a command: unknown keyword \" WinExec\"\n"
      "   4  UNINSTALL program=\"$InstallDir\\QnTray.exe\" parameters=\"-quit\"\n";
  EXPECT_NE(list.out.find(expected), std::string::npos) << list.out;
}

TEST_F(Packtool, RoundTripThroughListVerifyAndExtract) {
  const fs::path pkg = dir_ / "a.pkg";
  ASSERT_EQ(RunPacktool(BuildArgs(pkg)).code, 0);

  const Outcome list = RunPacktool("list " + Q(pkg));
  ASSERT_EQ(list.code, 0) << list.err;
  // Macros in their fixed order, names byte-wise sorted within each, times from the files.
  const std::string expected =
      "$InstallDir\\B.txt\t22\t2020-09-13 12:26:40.2500000 UTC\n"
      "$InstallDir\\Data\\Skin\\skin.ini\t3000\t2020-09-13 12:26:40.2500000 UTC\n"
      "$InstallDir\\Data\\empty.dat\t0\t2020-09-13 12:26:40.2500000 UTC\n"
      "$InstallDir\\readme.txt\t9\t2020-09-13 12:26:40.2500000 UTC\n"
      "$Common Files\\Corbelwick\\\xE5\x85\xB1\xE4\xBA\xAB.txt\t6\t2020-09-13 12:26:40.2500000 UTC\n"
      "$Windows\\x.dll\t100\t2020-09-13 12:26:40.2500000 UTC\n"
      "Commands: " + std::to_string(ReadFile(commands_).size() + 2) + " bytes\n";
  // Six is the number of files SetUp writes; the empty file counts as a record too.
  EXPECT_NE(list.out.find("Version: 2.5.1\nFileCount: 6\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("Stream: lc 3, lp 0, pb 2"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find(expected), std::string::npos) << list.out;

  const Outcome verify = RunPacktool("verify " + Q(pkg));
  EXPECT_EQ(verify.code, 0) << verify.err;

  const fs::path out = dir_ / "out";
  const Outcome extract = RunPacktool("extract " + Q(pkg) + " -o " + Q(out));
  ASSERT_EQ(extract.code, 0) << extract.err;
  for (const auto& entry : fs::recursive_directory_iterator(product_)) {
    if (!entry.is_regular_file()) continue;
    // Maps product/InstallDir/B.txt to out/InstallDir/B.txt: the extracted tree has the layout of
    // the product folder, with macro folders named without the '$' that list shows.
    const fs::path copy = out / entry.path().lexically_relative(product_);
    EXPECT_EQ(ReadFile(copy), ReadFile(entry.path())) << copy;
    struct stat a, b;
    ASSERT_EQ(stat(entry.path().c_str(), &a), 0);
    ASSERT_EQ(stat(copy.c_str(), &b), 0) << copy;
    // Seconds and nanoseconds are compared apart, so an extraction that restored whole seconds
    // alone would fail on the next line, with 0 against 250000000.
    EXPECT_EQ(a.st_mtim.tv_sec, b.st_mtim.tv_sec) << copy;
    EXPECT_EQ(a.st_mtim.tv_nsec, b.st_mtim.tv_nsec) << copy;
  }
  // The list as the package carries it: each line ended by CR LF (the file's last line has none).
  EXPECT_EQ(ReadFile(out / "commands.txt"), ReadFile(commands_) + "\r\n");
}

TEST_F(Packtool, SameInputGivesByteIdenticalPackages) {
  // The first three are built with the same fixed time, given by option or by environment; c is
  // then built again and compared with d, both with the files' own times.
  const fs::path a = dir_ / "a.pkg", b = dir_ / "b.pkg", c = dir_ / "c.pkg", d = dir_ / "d.pkg";
  ASSERT_EQ(RunPacktool(BuildArgs(a) + " --mtime 1700000000").code, 0);
  // Touched files: a fixed time makes their own times irrelevant.
  WriteFile(product_ / "InstallDir" / "readme.txt", "read me\r\n", 1234567890);
  // Between a and b the content of readme.txt is unchanged and just its time differs, so a
  // difference in the packages could come from nothing but a file time leaking in.
  ASSERT_EQ(RunPacktool(BuildArgs(b) + " --mtime 1700000000").code, 0);
  // The same number as in --mtime, now from the environment, must give the same bytes as the
  // option.
  ASSERT_EQ(RunPacktool(BuildArgs(c), "SOURCE_DATE_EPOCH=1700000000").code, 0);
  EXPECT_EQ(ReadFile(a), ReadFile(b));
  EXPECT_EQ(ReadFile(a), ReadFile(c));
  // And the files' own times stay reproducible too.
  ASSERT_EQ(RunPacktool(BuildArgs(c)).code, 0);
  ASSERT_EQ(RunPacktool(BuildArgs(d)).code, 0);
  EXPECT_EQ(ReadFile(c), ReadFile(d));
  // The counterpart of the equalities above: with the files' own times the package must differ
  // from the one with a fixed time, which proves that --mtime has an effect and that file times
  // are stored.
  EXPECT_NE(ReadFile(a), ReadFile(c));
}

TEST_F(Packtool, ErrorsHaveTheirExitCodes) {
  // A name of exactly 259 bytes packs; 260 does not. Path components stay under 255 bytes.
  const std::string longDir(200, 'd');
  const std::string prefixLength = "$InstallDir\\" + longDir + "\\";  // 213 bytes
  const fs::path okProduct = dir_ / "ok259";
  // 259 - 213 leaves 46 letters for the file name and the over-long twin below gets 47. Splitting
  // the length over a folder and a file is needed because one component of about 250 bytes would
  // come too near the usual file system limit of 255.
  WriteFile(okProduct / "InstallDir" / longDir / std::string(259 - prefixLength.size(), 'f'), "x");
  const fs::path longProduct = dir_ / "long260";
  WriteFile(longProduct / "InstallDir" / longDir / std::string(260 - prefixLength.size(), 'f'), "x");
  const fs::path strayProduct = dir_ / "stray";
  WriteFile(strayProduct / "InstallDir" / "a.txt", "a");
  WriteFile(strayProduct / "notes.txt", "not in a macro folder");
  const fs::path bigProduct = dir_ / "big";
  WriteFile(bigProduct / "InstallDir" / "big.bin", "");
  // 1 << 32 is 4294967296, one more than an unsigned 32-bit size can hold.
  fs::resize_file(bigProduct / "InstallDir" / "big.bin", (1ull << 32));  // sparse: nothing is written
  // Two files within the file limit that together pass the package's: 2 x 2 GiB, sparse.
  const fs::path hugeProduct = dir_ / "huge";
  // The data alone is 2 x 2147483648 = 4294967296 bytes. Each file also costs a 276-byte record,
  // so the total is 4294967296 + 552 = 4294967848, the number the error message below must show.
  for (const char* name : {"a.bin", "b.bin"}) {
    WriteFile(hugeProduct / "InstallDir" / name, "");
    fs::resize_file(hugeProduct / "InstallDir" / name, 1ull << 31);
  }
  const fs::path emptyProduct = dir_ / "empty";
  // The macro folder exists but holds nothing, so the build gets past the folder check and fails
  // for want of files.
  fs::create_directories(emptyProduct / "InstallDir");
  const fs::path colonProduct = dir_ / "colon";
  // A colon is an ordinary character in a file name here, while Windows reads it as the start of a
  // stream name.
  WriteFile(colonProduct / "InstallDir" / "a.txt:stream", "x");
  const fs::path dotsProduct = dir_ / "dots";
  WriteFile(dotsProduct / "InstallDir" / "..." / "x.txt", "x");
  const fs::path out = dir_ / "x.pkg";
  const fs::path damaged = dir_ / "damaged.pkg";
  ASSERT_EQ(RunPacktool(BuildArgs(damaged)).code, 0);
  std::string bytes = ReadFile(damaged);
  // Flips one bit in the middle and keeps the length, so the header still reads well and the
  // digest is what fails. The expected result is therefore PKG_BAD_DIGEST, whereas the plain text
  // command file gives PKG_BAD_HEADER.
  bytes[bytes.size() / 2] ^= 0x20;
  std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;

  // One run: the arguments, the exit code, and a piece of text that stderr must contain. An empty
  // message is found in any output, so the accepted row checks the code alone.
  struct Case {
    std::string args;
    int code;
    std::string message;
  } const cases[] = {
      {"", packtool::kExitUsage, "usage:"},
      {"frobnicate", packtool::kExitUsage, "unknown command frobnicate"},
      {"build " + Q(product_) + " -o " + Q(out), packtool::kExitUsage, "--version is missing"},
      {BuildArgs(out) + " --dict 1K", packtool::kExitUsage, "--dict"},
      {BuildArgs(out) + " --mtime soon", packtool::kExitUsage, "--mtime: not a number"},
      {BuildArgs(out) + " --version 1234567890123456", packtool::kExitBadProduct, "version over 15 bytes"},
      {"build " + Q(dir_ / "missing") + " --version 1 -o " + Q(out), packtool::kExitUnreadable, "not a readable folder"},
      {"build " + Q(product_) + " --commands " + Q(dir_ / "missing.txt") + " --version 1 -o " + Q(out),
       packtool::kExitUnreadable, "cannot open"},
      {"build " + Q(okProduct) + " --version 1 -o " + Q(out), packtool::kExitOk, ""},
      {"build " + Q(longProduct) + " --version 1 -o " + Q(out), packtool::kExitNameTooLong, "name over 259 bytes (260)"},
      {"build " + Q(bigProduct) + " --version 1 -o " + Q(out), packtool::kExitTooLarge, "file over 4 GiB"},
      {"build " + Q(hugeProduct) + " --version 1 -o " + Q(out), packtool::kExitTooLarge,
       "the product is too large for one package: 4294967848 bytes unpacked"},
      {"build " + Q(strayProduct) + " --version 1 -o " + Q(out), packtool::kExitBadProduct, "notes.txt"},
      {"build " + Q(emptyProduct) + " --version 1 -o " + Q(out), packtool::kExitBadProduct, "no files"},
      {"build " + Q(colonProduct) + " --version 1 -o " + Q(out), packtool::kExitBadProduct, "a.txt:stream"},
      {"build " + Q(dotsProduct) + " --version 1 -o " + Q(out), packtool::kExitBadProduct, "which the setup refuses"},
      {"build " + Q(product_) + " --version 1 -o " + Q(dir_ / "no" / "such" / "dir.pkg"), packtool::kExitUnwritable,
       "cannot create"},
      {"verify " + Q(damaged), packtool::kExitBadPackage, "PKG_BAD_DIGEST (11)"},
      {"verify " + Q(commands_), packtool::kExitBadPackage, "PKG_BAD_HEADER (10)"},
      {"verify " + Q(dir_ / "missing.pkg"), packtool::kExitUnreadable, "cannot open"},
      {"list " + Q(damaged), packtool::kExitBadPackage, "PKG_BAD_DIGEST (11)"},
      {"extract " + Q(damaged), packtool::kExitUsage, "-o <dir> is missing"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunPacktool(c.args);
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.err;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << "\n" << o.err;
    // A run without arguments prints the usage text, which is not a one-line message, so it is
    // left out of the format check along with the accepted row.
    if (c.code != 0 && !c.args.empty()) {
      // One line on stderr: "packtool: <message>".
      EXPECT_EQ(o.err.rfind("packtool: ", 0), 0u) << o.err;
      // The first line break must be the last byte, which means exactly one line. For empty output
      // both sides would be npos and agree; the prefix check before it rules that case out.
      EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
    }
  }
  // Help that was asked for goes to stdout with code 0, while the same tool without arguments
  // writes its usage to stderr with kExitUsage.
  const Outcome help = RunPacktool("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("exit codes:"), std::string::npos);
}

TEST_F(Packtool, ExtractRefusesNamesThatLeaveTheFolder) {
  // Names that could point anywhere are refused by the archive check itself, as the setup does.
  const std::string kLeaves = "name with a drive, a stream or a \"..\" component";
  // Two checks are told apart by the code. Rows with kExitBadArchive fail the archive check shared
  // with the setup; rows that keep the default kExitUnsafeName pass it and are refused by
  // extract's own check of names, such as an unknown macro or a missing file name.
  struct Case {
    std::string name;
    std::string why;
    int code = packtool::kExitUnsafeName;
  } const cases[] = {
      {"..\\evil.txt", kLeaves, packtool::kExitBadArchive},
      {"$InstallDir\\..\\..\\evil.txt", kLeaves, packtool::kExitBadArchive},
      {"$InstallDir\\a\\.\\b.txt", "\"..\""},
      {"C:\\Windows\\evil.dll", kLeaves, packtool::kExitBadArchive},
      {"\\evil.txt", "unknown folder macro"},
      {"evil.txt", "name without a backslash", packtool::kExitBadArchive},  // outside the archive format
      {"$installdir\\a.txt", "unknown folder macro"},
      {"$InstallDir\\a/../../../evil.txt", kLeaves, packtool::kExitBadArchive},
      {"$InstallDir\\C:evil.txt", kLeaves, packtool::kExitBadArchive},
      {"$InstallDir\\", "no file name"},
      {"$InstallDir\\sub\\", "no file name"},
      {"$InstallDir\\.. ", kLeaves, packtool::kExitBadArchive},
      {"$InstallDir\\...", kLeaves, packtool::kExitBadArchive},
      // Names Windows would open as a device: refused by the archive check as well.
      {"$InstallDir\\con.txt", "device name", packtool::kExitBadArchive},
      {"$InstallDir\\LPT1", "device name", packtool::kExitBadArchive},
  };
  for (const Case& c : cases) {
    // The packages are put together from the library's parts, because a build from a folder could
    // not yield such names. The good record comes first: a tool that wrote each file as soon as
    // its name passed would leave fine.txt behind before it met the bad one.
    std::vector<packtool::ArchiveFile> files(2);
    files[0].name = "$InstallDir\\fine.txt";
    files[0].data = {'o', 'k'};
    files[1].name = c.name;
    files[1].data = {'x'};
    const packtool::Bytes archive = packtool::BuildArchive(files, {});
    packtool::EncodeOptions options;
    options.dictionarySize = 1 << 16;
    // The last argument is the file count in the package header and must equal the number of
    // records in the archive.
    const packtool::Bytes package = packtool::AssemblePackage(packtool::EncodeLzmaAlone(archive, options), "1", 2);
    const fs::path pkg = dir_ / "evil.pkg";
    packtool::WriteWholeFile(pkg, package.data(), package.size());
    // Two levels below dir_, so that a climbing name stays inside the test's own folder:
    // $InstallDir\\..\\..\\evil.txt would end up as out/evil.txt, which the check on "out" below
    // catches.
    const fs::path out = dir_ / "out" / "inner";
    const Outcome o = RunPacktool("extract " + Q(pkg) + " -o " + Q(out));
    EXPECT_EQ(o.code, c.code) << c.name << "\n" << o.err;
    EXPECT_NE(o.err.find(c.why), std::string::npos) << c.name << "\n" << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "out")) << c.name << ": nothing is written before every name is checked";
    EXPECT_FALSE(fs::exists(dir_ / "evil.txt")) << c.name;
  }
  // Doubled backslashes collapse, as on Windows, and stay inside.
  std::vector<packtool::ArchiveFile> files(1);
  // In the stored name each separator is two backslashes; the source shows four because each is
  // escaped.
  files[0].name = "$InstallDir\\\\sub\\\\f.txt";
  files[0].data = {'y'};
  packtool::EncodeOptions options;
  options.dictionarySize = 1 << 16;
  const packtool::Bytes package =
      packtool::AssemblePackage(packtool::EncodeLzmaAlone(packtool::BuildArchive(files, {}), options), "1", 1);
  packtool::WriteWholeFile(dir_ / "ok.pkg", package.data(), package.size());
  ASSERT_EQ(RunPacktool("extract " + Q(dir_ / "ok.pkg") + " -o " + Q(dir_ / "ok")).code, 0);
  EXPECT_EQ(ReadFile(dir_ / "ok" / "InstallDir" / "sub" / "f.txt"), "y");
}

TEST_F(Packtool, ExtractDoesNotFollowALinkOutOfTheFolder) {
  const fs::path pkg = dir_ / "a.pkg";
  ASSERT_EQ(RunPacktool(BuildArgs(pkg)).code, 0);
  const fs::path out = dir_ / "out", elsewhere = dir_ / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  fs::create_directories(out / "InstallDir");
  // Extraction follows the archive order, so B.txt is written first and the next file,
  // Data\\Skin\\skin.ini, is the one that meets the link.
  fs::create_directory_symlink(elsewhere, out / "InstallDir" / "Data");  // B.txt comes first and is written
  const Outcome o = RunPacktool("extract " + Q(pkg) + " -o " + Q(out));
  EXPECT_EQ(o.code, packtool::kExitUnwritable) << o.err;
  // The exit code alone would not show whether a Skin folder or a file was created through the
  // link before the refusal.
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// Runs packtool with these arguments, output discarded, and gives its exit code (-1 when it did
// not exit) and its peak resident memory in KiB.
std::pair<int, long> RunPacktoolMeasured(const std::vector<std::string>& args) {
  // Forks directly instead of using popen, so that no shell stands between and wait4 reports the
  // memory of this very child.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // argv[0] is the program path by convention. execv takes non-const pointers but does not
    // change the strings, hence the casts; the strings live in args, which outlives the call.
    std::vector<char*> argv{const_cast<char*>(PACKTOOL_PATH)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the list by this null pointer. When execv fails, _exit ends the child
    // at once, without running the parent's exit handlers or flushing its buffered output a second
    // time.
    argv.push_back(nullptr);
    ::execv(PACKTOOL_PATH, argv.data());
    ::_exit(127);
  }
  int status = 0;
  struct rusage usage {};
  // The test for pid < 0 must come first: wait4 with -1 would wait for any child. ru_maxrss is in
  // KiB on Linux.
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return {-1, 0};
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, usage.ru_maxrss};
}

TEST_F(Packtool, VerifyOfAPackageThatDeclaresMoreThanItHoldsStaysSmall) {
  // A one-file archive whose stream header and package header both declare 0xFFFFFFFF bytes
  // (the digest matches): the stream ends after a few dozen bytes, by its end mark or its input.
  const packtool::Bytes archive = packtool::BuildArchive({{"$InstallDir\\a.txt", {'a', 'b', 'c'}, 0}}, {});
  // Both ways a decoder can notice the early end are tried: an explicit end mark, and running out
  // of input.
  for (const bool endMark : {false, true}) {
    SCOPED_TRACE(endMark ? "stream with an end mark" : "stream without an end mark");
    packtool::Bytes packed = packtool::EncodeLzmaAlone(archive, {.endMark = endMark});
    // In the LZMA-alone format one property byte and four dictionary bytes come first, so the
    // unpacked size starts at offset 5, low byte first. Bytes 5 to 8 are its low 32 bits.
    for (int i = 5; i < 9; ++i) packed[i] = 0xFF;
    // Assembled after the patch so that the digest covers the changed bytes; patching afterwards
    // would end the check at the digest and not reach the unpacking.
    const packtool::Bytes package = packtool::AssemblePackage(packed, "1.0", 1);
    // Guards the premise: the package must be tiny, or a high memory peak would not be due to the
    // declared size.
    ASSERT_LT(package.size(), 128u);
    const fs::path pkg = dir_ / "inflated.pkg";
    WriteFile(pkg, std::string(package.begin(), package.end()));

    const auto [code, maxRssKiB] = RunPacktoolMeasured({"verify", pkg.string()});
    // The failure belongs to the package, not the archive: unpacking falls short of the declared
    // size, so the records are not reached.
    EXPECT_EQ(code, packtool::kExitBadPackage);
#if !defined(__SANITIZE_ADDRESS__)
    // Under AddressSanitizer the packtool being measured marks the shadow of every block it gets
    // (an eighth of its size: 512 MiB for 4 GiB), so only the plain build can show the bound.
    EXPECT_LT(maxRssKiB, 64 * 1024) << "the declared 4 GiB were touched";
#else
    (void)maxRssKiB;
#endif
  }
}

TEST_F(Packtool, BuildRefusesLinksInTheProductFolder) {
  const fs::path outside = dir_ / "outside";
  WriteFile(outside / "secret.txt", "not for the package");
  // Covers links to files and folders, inside and outside the product, and one without a target.
  // The link inside the product shows that the rule is about being a link, not about where it
  // leads.
  struct Case {
    const char* what;
    fs::path link;
    fs::path to;
    bool folder;
  } const cases[] = {
      {"a link to a file out of the product", product_ / "InstallDir" / "secret.txt", outside / "secret.txt", false},
      {"a link to a file of the product", product_ / "InstallDir" / "again.txt", product_ / "InstallDir" / "B.txt", false},
      {"a dangling link", product_ / "InstallDir" / "gone.txt", outside / "gone.txt", false},
      {"a linked folder", product_ / "InstallDir" / "Data" / "Linked", outside, true},
      {"a linked macro folder", product_ / "System32", outside, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The standard library has separate calls because some systems distinguish links to folders;
    // on POSIX both make the same kind of link.
    if (c.folder)
      fs::create_directory_symlink(c.to, c.link);
    else
      fs::create_symlink(c.to, c.link);
    const Outcome o = RunPacktool(BuildArgs(dir_ / "x.pkg"));
    EXPECT_EQ(o.code, packtool::kExitBadProduct) << o.err;
    EXPECT_NE(o.err.find("a link, which packtool does not follow"), std::string::npos) << o.err;
    // The message must name the link itself, not its target, so that the user can find it in the
    // product folder.
    EXPECT_NE(o.err.find(c.link.string()), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.pkg"));
    // Removes the link and leaves its target alone. Without this the next row's build could fail
    // on the previous link, and the check of the named path would break.
    fs::remove(c.link);
  }
}

// A product file whose name Windows would open as a device, alter or refuse makes the build fail,
// naming the file; a product whose names are all ordinary builds.
TEST_F(Packtool, BuildRefusesNamesWindowsWillNotTake) {
  // The names vary where the fault sits: with an extension, as a folder, in lower case without an
  // extension, and in a folder instead of the file name.
  const struct {
    fs::path file;
    const char* why;
  } cases[] = {
      {product_ / "InstallDir" / "aux.txt", "a device name"},
      {product_ / "InstallDir" / "CON" / "x", "a device name"},
      {product_ / "Windows" / "lpt9", "a device name"},
      {product_ / "InstallDir" / "trail.", "a component ending in a dot or a blank"},
      {product_ / "InstallDir" / "sub." / "f.txt", "a component ending in a dot or a blank"},
      {product_ / "InstallDir" / "a*b", "a character Windows refuses"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.string());
    WriteFile(c.file, "x");
    const Outcome o = RunPacktool(BuildArgs(dir_ / "x.pkg"));
    EXPECT_EQ(o.code, packtool::kExitBadProduct) << o.err;
    EXPECT_NE(o.err.find(c.why), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(c.file.string()), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir_ / "x.pkg"));
    // A file directly in InstallDir is deleted alone; otherwise its folder goes too, as for CON
    // and "sub.". For lpt9 that removes the whole Windows folder with x.dll, so later rows and the
    // final build cannot count on it.
    fs::remove_all(c.file.parent_path() == product_ / "InstallDir" ? c.file : c.file.parent_path());
  }
  // Near misses that must pass: device numbers are a single digit, so COM10 is ordinary, and
  // auxiliary.txt merely begins like aux.
  WriteFile(product_ / "InstallDir" / "COM10", "x");
  WriteFile(product_ / "InstallDir" / "auxiliary.txt", "x");
  const Outcome o = RunPacktool(BuildArgs(dir_ / "x.pkg"));
  EXPECT_EQ(o.code, 0) << o.err;
}

// Names and commands from a package reach the terminal escaped: a record name cannot clear the
// screen or forge a line of list output or of an error message. (A name with control bytes is
// refused by the archive check, and named escaped; DEL is a byte a name may hold.)
TEST_F(Packtool, ListAndErrorsEscapeControlBytesOfNames) {
  std::vector<packtool::ArchiveFile> files(1);
  // A hex escape in a literal takes as many hex digits as follow; it ends here because '.' is not
  // one. Keep that in mind when changing these names.
  files[0].name = "$InstallDir\\a\x7f.txt";
  files[0].data = {'x'};
  // ESC ]0; up to BEL is the sequence by which terminals set their window title, so printing it
  // raw would have a visible effect.
  const std::string commands = "Uninstall|$InstallDir\\a.exe|\x1b]0;title\x07\r\n";
  packtool::EncodeOptions options;
  options.dictionarySize = 1 << 16;
  const packtool::Bytes package = packtool::AssemblePackage(
      packtool::EncodeLzmaAlone(packtool::BuildArchive(files, packtool::Bytes(commands.begin(), commands.end())), options),
      "1\x1b", 1);
  const fs::path pkg = dir_ / "ctl.pkg";
  packtool::WriteWholeFile(pkg, package.data(), package.size());

  const Outcome list = RunPacktool("list " + Q(pkg));
  ASSERT_EQ(list.code, 0) << list.err;
  EXPECT_NE(list.out.find("Version: 1\\x1b\n"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("$InstallDir\\a\\x7f.txt\t1\t"), std::string::npos) << list.out;
  EXPECT_NE(list.out.find("parameters=\"\\x1b]0;title\\x07\""), std::string::npos) << list.out;
  // No raw ESC, BEL, DEL or CR may be left anywhere in the output. Tab and line feed are not in
  // the set because list uses them itself between columns and lines.
  EXPECT_EQ(list.out.find_first_of("\x1b\x07\x7f\r"), std::string::npos) << list.out;

  // Clears the screen, then uses CR LF so that fake.txt would stand as a line of its own if it
  // were printed raw.
  files[0].name = "$InstallDir\\a\x1b[2J\tb\r\nfake.txt";
  const packtool::Bytes refused = packtool::AssemblePackage(
      packtool::EncodeLzmaAlone(packtool::BuildArchive(files, {}), options), "1", 1);
  packtool::WriteWholeFile(pkg, refused.data(), refused.size());
  for (const std::string command : {"list " + Q(pkg), "extract " + Q(pkg) + " -o " + Q(dir_ / "out")}) {
    const Outcome o = RunPacktool(command);
    EXPECT_EQ(o.code, packtool::kExitBadArchive) << command << "\n" << o.err;
    // Compared in full, not searched: an unescaped byte or a second line anywhere in the message
    // makes this fail.
    EXPECT_EQ(o.err, "packtool: record 1 ($InstallDir\\a\\x1b[2J\\x09b\\x0d\\x0afake.txt): name with a character "
                     "Windows refuses in names (< > : \" | ? * or a control character)\n")
        << command;
  }
}

// The setup's result for a package, through the calls its extraction worker makes, in its order
// (a refused archive is reported as PKG_BAD_SIZE, the damaged-package message).
setup::PackageResult SetupResult(const std::string& package) {
  setup::TMemoryPackageBytes bytes(package.data(), package.size());
  // The digest and header checks come first, and the header is read and used for unpacking after
  // they gave PKG_OK.
  setup::PackageResult result = setup::VerifyPackage(bytes);
  if (result != setup::PKG_OK) return result;
  setup::PackageHeader header;
  setup::ReadPackageHeader(bytes, header);
  setup::TMemoryStream archive;
  result = setup::UnpackPackage(bytes, header, archive);
  if (result != setup::PKG_OK) return result;
  return setup::CheckArchive(archive.Memory(), archive.Size(), header.FileCount).ok() ? setup::PKG_OK
                                                                                      : setup::PKG_BAD_SIZE;
}

TEST_F(Packtool, VerifyListAndExtractAgreeWithTheSetupOnMalformedArchives) {
  using setup::FileRecord;
  using setup::testpkg::BuildArchive;
  using setup::testpkg::BuildPackage;
  using setup::testpkg::PatchRecord;
  // Data area: "AAAA" "BB", then the commands (11 bytes in all).
  const std::string good = BuildArchive({{"$InstallDir\\a", "AAAA"}, {"$InstallDir\\b", "BB"}}, "cmd\r\n");
  // Returns a changed copy and leaves the well-formed archive as it is, so each row has one
  // defect. The index counts from 0, while packtool's messages count from 1: patched(1, ...) is
  // reported as "record 2".
  const auto patched = [&](uint32_t index, const std::function<void(FileRecord&)>& change) {
    std::string a = good;
    PatchRecord(a, index, change);
    return a;
  };
  // 12 + 100 + 1 + 100 + 1 + 45 = 259 bytes. The row copies 260, which includes the ending NUL.
  const std::string name259 = "$InstallDir\\" + std::string(100, 'd') + "\\" + std::string(100, 'e') + "\\" +
                              std::string(45, 'f');
  // Sizes behind the rows: two 276-byte records and 11 data bytes make 563. Three records would
  // need 828. Record b starts at 4, so size 7 ends at 11, the last valid end, and 8 passes it. In
  // 32 bits 4 + 0xFFFFFFFF would wrap to 3 and look valid. Offset 5 is within bounds but leaves a
  // gap after a's four bytes.
  struct Case {
    const char* what;
    std::string archive;
    // Goes into the package header and need not match the archive. With 1, the table ends after
    // 276 bytes and the second record becomes part of the data area; a's data still lies within
    // it, so the package is accepted.
    uint32_t fileCount;
    std::string refusal;  // packtool's message; empty when the package is accepted
  } const cases[] = {
      {"well formed", good, 2, ""},
      {"FileCount 0", good, 0, "the package holds no file record"},
      {"table beyond the end", good, 3, "the file table (3 records) exceeds the archive"},
      {"FileCount x 276 past 32 bits", good, 0x01000000, "exceeds the archive"},
      {"FileCount one short: the last record reads as data", good, 1, ""},
      {"name of 259 bytes", patched(1, [&](FileRecord& r) { std::memcpy(r.Name, name259.c_str(), 260); }), 2, ""},
      {"name without NUL", patched(1, [](FileRecord& r) { std::memset(r.Name, 'n', sizeof r.Name); }), 2,
       "record 2: name without its ending NUL"},
      {"name without backslash", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "plain.txt"); }), 2,
       "record 2 (plain.txt): name without a backslash"},
      {"name climbing out", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "$InstallDir\\..\\..\\x"); }), 2,
       "record 2 ($InstallDir\\..\\..\\x): name with a drive, a stream or a \"..\" component"},
      {"name with a stream", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "$InstallDir\\a.txt:s"); }), 2,
       "name with a drive, a stream"},
      {"offset past the end", patched(1, [](FileRecord& r) { r.DataOffset = 0xFFFFFFFFu; }), 2,
       "record 2 ($InstallDir\\b): data beyond the end of the archive"},
      {"offset + size wraps in 32 bits", patched(1, [](FileRecord& r) { r.DataSize = 0xFFFFFFFFu; }), 2,
       "data beyond the end"},
      {"data ends at the last byte", patched(1, [](FileRecord& r) { r.DataSize = 7; }), 2, ""},
      {"data one byte past the end", patched(1, [](FileRecord& r) { r.DataSize = 8; }), 2, "data beyond the end"},
      {"gap between records", patched(1, [](FileRecord& r) { r.DataOffset = 5; }), 2,
       "record 2 ($InstallDir\\b): data offset 5, expected 4"},
      {"overlapping records", patched(1, [](FileRecord& r) { r.DataOffset = 3; }), 2, "data offset 3, expected 4"},
      {"first record not at 0", patched(0, [](FileRecord& r) { r.DataOffset = 1; }), 2,
       "record 1 ($InstallDir\\a): data offset 1, expected 0"},
      {"device name", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "$InstallDir\\sub\\aux.txt"); }), 2,
       "record 2 ($InstallDir\\sub\\aux.txt): name with a device name"},
      {"folder ending in a dot", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "$InstallDir\\sub.\\f.txt"); }), 2,
       "record 2 ($InstallDir\\sub.\\f.txt): name with a component ending in a dot or a blank"},
      {"name holding '?'", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "$InstallDir\\a?b"); }), 2,
       "name with a character Windows refuses"},
  };
  const fs::path pkg = dir_ / "row.pkg";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string package = BuildPackage(c.archive, c.fileCount);
    packtool::WriteWholeFile(pkg, package.data(), package.size());
    const bool accepted = c.refusal.empty();
    // Each row is judged twice, by the setup's own calls and by the tool, so a change to one side
    // that moves the line between accepted and refused fails here.
    EXPECT_EQ(SetupResult(package), accepted ? setup::PKG_OK : setup::PKG_BAD_SIZE);

    const Outcome verify = RunPacktool("verify " + Q(pkg));
    EXPECT_EQ(verify.code, accepted ? packtool::kExitOk : packtool::kExitBadArchive) << verify.err;
    // For accepted rows the text is empty and this holds for any output; the exit code above
    // carries the check.
    EXPECT_NE(verify.err.find(c.refusal), std::string::npos) << verify.err;
    // list and extract read the archive through the same check.
    EXPECT_EQ(RunPacktool("list " + Q(pkg)).code, verify.code);
    // The folder of an earlier accepted row has to go first, or the existence check below would
    // see it and blame the current row.
    fs::remove_all(dir_ / "out");
    EXPECT_EQ(RunPacktool("extract " + Q(pkg) + " -o " + Q(dir_ / "out")).code, verify.code);
    EXPECT_EQ(fs::exists(dir_ / "out"), accepted) << "nothing is written for a refused archive";
  }
}

}  // namespace
