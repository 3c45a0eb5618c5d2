/*
 * Checks the decisions an install run takes, as plain functions of their input with no disk or
 * window involved. They follow the run: the folder is chosen and completed, agreement, folder and
 * space are checked, an earlier install is weighed, and the package's result becomes a message and
 * an exit code. Many of the tests are tables whose rows sit on a boundary or have several things
 * wrong at once, so that they also fix which rule wins.
 */
#include "run/install_rules.h"

#include <gtest/gtest.h>

#include "package/package.h"
#include "platform/codepage.h"

namespace setup {
namespace {

// Makes failures readable, as gtest prints UTF-8 text better than UTF-16. A message that may be
// null must not be passed in, since a string cannot be built from it.
std::string Utf8(const std::u16string& s) { return ToUtf8(s); }

TEST(NormaliseInstallPath, VendorFolderAppendedOnce) {
  // Only a last folder equal to the whole vendor name counts, in any letter case, and its spelling
  // is kept. "Corbelwick2" merely starts with it, so the name is appended there.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"D:\\Apps", u"D:\\Apps\\Corbelwick\\"},
      {u"D:\\Apps\\", u"D:\\Apps\\Corbelwick\\"},
      {u"D:\\Apps\\CORBELWICK", u"D:\\Apps\\CORBELWICK\\"},
      {u"D:\\Apps\\corbelwick\\", u"D:\\Apps\\corbelwick\\"},
      {u"C:\\", u"C:\\Corbelwick\\"},
      {u"Corbelwick", u"Corbelwick\\"},
      {u"D:\\Corbelwick2", u"D:\\Corbelwick2\\Corbelwick\\"},
      {u"C:\\程序", u"C:\\程序\\Corbelwick\\"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Utf8(NormaliseInstallPath(in)), Utf8(out)) << Utf8(in);
}

TEST(DefaultInstallPath, CommandLineOrProgramFiles) {
  // The vendor folder is added to Program Files only. A folder from the command line is taken as
  // it stands and just gets its closing backslash.
  EXPECT_EQ(Utf8(DefaultInstallPath(u"", u"C:\\Program Files")), "C:\\Program Files\\Corbelwick\\");
  EXPECT_EQ(Utf8(DefaultInstallPath(u"C:\\Some Folder", u"C:\\Program Files")), "C:\\Some Folder\\");
  EXPECT_EQ(Utf8(DefaultInstallPath(u"C:\\Some Folder\\", u"C:\\Program Files")), "C:\\Some Folder\\");
}

TEST(CheckInstall, OrderAndBoundaries) {
  constexpr uint64_t need = 100u << 20;
  // Without the vendor folder: the 28 units counted below are these 16 plus the 12 of
  // "\Corbelwick\".
  const std::u16string typed = u"C:\\Program Files";
  const std::optional<std::u16string> good = u"C:\\Program Files";
  // "C:\Program Files\Corbelwick\" is 28 units: with the NUL, 231 units are left for a file path.
  constexpr size_t room = kMaxPathUnits - 28 - 1;
  struct Case {
    bool agreed;
    std::u16string text;
    uint64_t free;
    // The full form of the typed text; no value means that none could be made.
    std::optional<std::u16string> full;
    size_t longest;
    InstallCheck expected;
    const char* why;
  };
  // Rows with more than one thing wrong fix the order of the checks. Agreement comes before the
  // empty box, the relative folder is refused even with no free space, and too little space is
  // reported ahead of a path that is too long.
  const Case cases[] = {
      {false, u"", 0, std::nullopt, 0, InstallCheck::NoAgreement, "agreement is checked first"},
      {true, u"", 0, std::nullopt, 0, InstallCheck::NoSpace, "empty box: the space message, not the folder one"},
      {true, typed, need + kSpareBytes - 1, good, 0, InstallCheck::NoSpace, "one byte short fails"},
      {true, typed, need + kSpareBytes, good, 0, InstallCheck::Ok, "exactly need + 5 MiB passes"},
      {true, typed, need + kSpareBytes, std::nullopt, 0, InstallCheck::BadFolder, "no full form: unusable folder"},
      {true, u"relative\\dir", 0, u"C:\\Work\\relative\\dir", 0, InstallCheck::BadFolder,
       "a relative folder is refused before the space is looked at"},
      {true, typed, need + kSpareBytes, good, room, InstallCheck::Ok, "the longest file path ends at 259 units"},
      {true, typed, need + kSpareBytes, good, room + 1, InstallCheck::BadFolder, "one unit more exceeds MAX_PATH"},
      {true, typed, 0, good, room + 1, InstallCheck::NoSpace, "space before length"},
  };
  for (const Case& c : cases) {
    // The order of the fields differs from Case: here the full path comes before the free space,
    // followed by the need.
    const InstallCheckInput input{c.agreed, c.text, c.full, c.free, need, c.longest};
    EXPECT_EQ(CheckInstall(input), c.expected) << c.why;
  }
  // The run's own manifest counts as a file of the folder even when the package's names are shorter.
  const std::u16string deep = u"C:\\" + std::u16string(kMaxPathUnits - 1 - 3 - 12 - 13, u'a');
  // The folder takes 260 - 1 - 3 - 12 - 13 = 231 letters. With "C:\" (3), "\Corbelwick\" (12) and
  // 13 units for the manifest's name, the path ends at 259, the last length that fits. The
  // package's own longest name is only 1 unit, so by itself it would end at 247.
  EXPECT_EQ(CheckInstall({true, deep, deep, need + kSpareBytes, need, 1}), InstallCheck::Ok);
  // One more letter brings the manifest's path to 260 units, which leaves no place for the NUL.
  EXPECT_EQ(CheckInstall({true, deep + u"b", deep + u"b", need + kSpareBytes, need, 1}), InstallCheck::BadFolder);
  // Passing has no text; a caller has to test for null before showing one.
  EXPECT_EQ(InstallCheckMessage(InstallCheck::Ok), nullptr);
  EXPECT_EQ(Utf8(InstallCheckMessage(InstallCheck::NoSpace)), "您选择的磁盘空间不足，请您选择其它磁盘继续安装！");
}

TEST(UsableInstallFolder, DrivePathsAndSharesWithoutDevices) {
  const struct {
    // What was typed is judged as well as the full form: "\Apps" and "C:relative" are refused
    // although Windows turns both into a proper drive path.
    const char16_t* text;
    const char16_t* full;  // as GetFullPathNameW gives it
    bool usable;
  } cases[] = {
      {u"C:\\Apps", u"C:\\Apps", true},
      {u"d:/Apps/x", u"d:\\Apps\\x", true},
      {u"C:\\", u"C:\\", true},
      {u"\\\\server\\share\\Apps", u"\\\\server\\share\\Apps", true},
      {u"\\\\server\\share", u"\\\\server\\share", true},
      {u"C:\\程序\\软件", u"C:\\程序\\软件", true},
      {u"C:\\COM10\\auxiliary", u"C:\\COM10\\auxiliary", true},
      {u"\\\\?\\C:\\x", u"\\\\?\\C:\\x", false},
      {u"\\\\.\\C:\\x", u"\\\\.\\C:\\x", false},
      {u"\\\\?\\UNC\\server\\share", u"\\\\?\\UNC\\server\\share", false},
      {u"\\\\server", u"\\\\server", false},
      {u"relative\\dir", u"C:\\Work\\relative\\dir", false},
      {u"C:relative", u"C:\\Work\\relative", false},
      {u"\\Apps", u"C:\\Apps", false},
      {u"C:\\CON", u"C:\\CON", false},
      {u"C:\\CON", u"\\\\.\\CON", false},
      {u"C:\\Apps\\nul.txt\\x", u"C:\\Apps\\nul.txt\\x", false},
      {u"C:\\Apps\\lpt1", u"C:\\Apps\\lpt1", false},
      {u"\\\\server\\share\\aux", u"\\\\server\\share\\aux", false},
      {u"C:\\a.\\b", u"C:\\a.\\b", false},
      {u"C:\\a|b", u"C:\\a|b", false},
      {u"C:\\a\\b:c", u"C:\\a\\b:c", false},
  };
  // Both forms are printed, as two rows share the text "C:\CON" and differ only in the full form.
  for (const auto& c : cases) EXPECT_EQ(UsableInstallFolder(c.text, c.full), c.usable) << Utf8(c.text) << " -> " << Utf8(c.full);
}

TEST(EarlierInstall, QuestionsRefusalAndSingleStart) {
  struct Case {
    InstallState code;
    bool silent;
    // Silent mode turns a question into going ahead, but it does not lift the refusal of an older
    // version over a newer one.
    EarlierInstall decision;
    // Only a machine without an earlier install waits for the button; every other state starts by
    // itself.
    StartRequest start;
  };
  const Case cases[] = {
      {INSTALL_NONE, false, EarlierInstall::None, StartRequest::InstallButton},
      {INSTALL_NONE, true, EarlierInstall::None, StartRequest::InstallButton},
      {INSTALL_OLDER, false, EarlierInstall::Ask, StartRequest::AutomaticStart},
      {INSTALL_OLDER, true, EarlierInstall::Proceed, StartRequest::AutomaticStart},
      {INSTALL_SAME, false, EarlierInstall::Ask, StartRequest::AutomaticStart},
      {INSTALL_SAME, true, EarlierInstall::Proceed, StartRequest::AutomaticStart},
      {INSTALL_NEWER, false, EarlierInstall::Refuse, StartRequest::AutomaticStart},
      {INSTALL_NEWER, true, EarlierInstall::Refuse, StartRequest::AutomaticStart},
  };
  for (const Case& c : cases) {
    const int iCode = static_cast<int>(c.code);
    EXPECT_EQ(DecideEarlierInstall(c.code, c.silent), c.decision) << "iCode " << iCode << " silent " << c.silent;
    // The start does not depend on silent mode, so both rows of a state expect the same request.
    EXPECT_EQ(ChooseStartRequest(c.code), c.start) << "iCode " << iCode;
  }
  EXPECT_EQ(Utf8(EarlierInstallMessage(INSTALL_NEWER)), "您要安装的版本比原来版本低，安装终止！");
  // Without an earlier install there is nothing to say, and the result is null rather than an
  // empty text.
  EXPECT_EQ(EarlierInstallMessage(INSTALL_NONE), nullptr);
}

TEST(ReactToResult, SuccessAndFailureTexts) {
  // Shared by the header, digest and size failures, and by a code that is not in the list: 99 is
  // treated as a damaged package, not as a success.
  const std::string damaged = "抱歉，安装包校验出错，文件已被破坏，\n请下载最新的安装包重新安装！";
  struct Case {
    PackageResult code;
    bool success;
    std::string text;
  };
  // PKG_STOPPED is a failure without a text, so a caller cannot take a missing message for success
  // and has to look at the flag.
  const Case cases[] = {
      {PKG_DONE, true, ""},
      {PKG_BAD_HEADER, false, damaged},
      {PKG_BAD_DIGEST, false, damaged},
      {PKG_BAD_SIZE, false, damaged},
      {PKG_DECODE_FAILED, false, "解压文件出现错误！"},
      {PKG_WRITE_FAILED, false, "无法写入文件，安装未完成，原有文件已恢复："},
      {PKG_STOPPED, false, ""},
      {static_cast<PackageResult>(99), false, damaged},
  };
  for (const Case& c : cases) {
    const ResultReaction r = ReactToResult(c.code);
    EXPECT_EQ(r.success, c.success) << static_cast<int>(c.code);
    // A null message is compared as an empty text, so this does not tell the two apart.
    EXPECT_EQ(r.message ? Utf8(r.message) : std::string(), c.text) << static_cast<int>(c.code);
  }
}

TEST(FreeSpaceRoot, RootWithTrailingBackslash) {
  // The root always ends in exactly one backslash, whether the folder given had one or not. A path
  // without a drive or share gives an empty root.
  const struct {
    const char16_t* folder;
    const char16_t* root;
    const char* why;
  } cases[] = {
      {u"\\\\server\\share\\Apps\\Corbelwick\\", u"\\\\server\\share\\", "share: its root, with the backslash"},
      {u"\\\\server\\share", u"\\\\server\\share\\", "the share itself"},
      {u"\\\\server\\share\\", u"\\\\server\\share\\", "no second backslash added"},
      {u"D:\\Apps\\Corbelwick\\", u"D:\\", "drive letter: its root"},
      {u"D:", u"D:\\", "a bare drive: its root, not its current folder"},
      {u"Apps\\Corbelwick", u"", "no drive: nothing to ask"},
      {u"", u"", "empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(FreeSpaceRoot(c.folder)), Utf8(c.root)) << c.why;
}

TEST(ExitCodes, OfFailedChecksAndResults) {
  // Both sides go through ToExitCode, so the comparison is made on the values the process would
  // return.
  const std::pair<InstallCheck, SetupExitCode> checks[] = {
      {InstallCheck::NoAgreement, SetupExitCode::NoAgreement},
      {InstallCheck::NoSpace, SetupExitCode::NotEnoughSpace},
      {InstallCheck::BadFolder, SetupExitCode::InvalidFolder},
      {InstallCheck::Ok, SetupExitCode::Installed},
  };
  for (auto [check, code] : checks)
    EXPECT_EQ(ToExitCode(InstallCheckExitCode(check)), ToExitCode(code)) << static_cast<int>(check);
  // Three kinds of damage share one exit code, just as they share one text, and the unknown code
  // 99 joins them.
  const std::pair<PackageResult, SetupExitCode> results[] = {
      {PKG_DONE, SetupExitCode::Installed},
      {PKG_BAD_HEADER, SetupExitCode::DamagedPackage},
      {PKG_BAD_DIGEST, SetupExitCode::DamagedPackage},
      {PKG_BAD_SIZE, SetupExitCode::DamagedPackage},
      {PKG_DECODE_FAILED, SetupExitCode::ExtractionFailed},
      {PKG_WRITE_FAILED, SetupExitCode::WriteFailed},
      {PKG_STOPPED, SetupExitCode::Cancelled},
      {static_cast<PackageResult>(99), SetupExitCode::DamagedPackage},
  };
  for (auto [result, code] : results)
    EXPECT_EQ(ToExitCode(ReactToResult(result).exitCode), ToExitCode(code)) << static_cast<int>(result);
}

TEST(WorkerFailureMessage, NamesTheFileItsErrorAndWhatWasNotPutBack) {
  // Put together from three parts: the text ReactToResult gives for a failed write, which ends in
  // a colon, then the file on its own line, then its error in decimal. 112 is Windows' code for a
  // full disk.
  const std::string written = "无法写入文件，安装未完成，原有文件已恢复：\nC:\\App\\a.dll\n错误代码: 112";
  const struct {
    const char* what;
    PackageResult code;
    std::optional<FileFailure> failed;
    // Changes that could not be undone. They are listed one path to a line in the given order;
    // their error codes do not appear in the text.
    std::vector<FileFailure> notRestored;
    std::string text;
  } cases[] = {
      {"a failed write", PKG_WRITE_FAILED, FileFailure{u"C:\\App\\a.dll", OsResult{kErrorDiskFull}}, {}, written},
      {"a failed write, two changes left in place", PKG_WRITE_FAILED,
       FileFailure{u"C:\\App\\a.dll", OsResult{kErrorDiskFull}},
       {{u"C:\\App\\b.dll.tmp", OsResult{kErrorAccessDenied}}, {u"C:\\App\\Sub", OsResult{kErrorDirNotEmpty}}},
       written + "\n以下文件未能恢复:\nC:\\App\\b.dll.tmp\nC:\\App\\Sub"},
      {"a decoder failure: its own text", PKG_DECODE_FAILED, std::nullopt, {}, "解压文件出现错误！"},
  };
  // The first part comes from ReactToResult, so a change to its texts shows up here as well. With
  // no failed file and nothing left over, as in the decoder row, nothing is added to it.
  for (const auto& c : cases)
    EXPECT_EQ(Utf8(WorkerFailureMessage(ReactToResult(c.code), c.failed, c.notRestored)), c.text) << c.what;
}

}  // namespace
}  // namespace setup
