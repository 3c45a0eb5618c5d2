// The uninstaller's log: what the removal did, the question and messages, the exit code.
#include "uninstall/uninstall_log.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace setup {
namespace {

// The log writer takes ownership of its file, so the bytes are gathered in a public string that
// the test reads through a reference kept from before the move.
class Collected : public ILogFile {
 public:
  OsResult Append(std::string_view bytes) override {
    text += bytes;
    return kOsSuccess;
  }
  std::string text;
};

// A frozen time makes each stamp predictable, so the log can be compared as one exact string. The
// single-digit hour and minute check the zero padding: 9 and 5 come out as 09:05:00.
class FixedClock : public IClock {
 public:
  LocalTime Now() override { return {2026, 12, 17, 9, 5, 0}; }
  void Sleep(uint32_t) override {}
};

class AnsweringView : public IUninstallView {
 public:
  bool Confirm(const std::u16string&) override { return true; }
  void ShowMessage(const std::u16string& text, bool) override { shown.push_back(text); }
  void Progress(const std::u16string&, int) override {}
  std::vector<std::u16string> shown;
};

TEST(UninstallLogTest, QuestionMessagesRemovalAndCode) {
  auto file = std::make_unique<Collected>();
  // Taken before the move below empties the pointer; it stays valid as long as the writer keeps
  // the file.
  Collected& collected = *file;
  FixedClock clock;
  TLogWriter log(std::move(file), clock);
  AnsweringView inner;
  LoggingUninstallView view(inner, log);
  EXPECT_TRUE(view.Confirm(u"您确定要完全移除Ostravin及其所有组件吗?"));
  view.ShowMessage(u"已移除", false);
  // The logging view must pass messages on to the view it wraps as well as record them.
  EXPECT_EQ(inner.shown, std::vector<std::u16string>{u"已移除"}) << "the message still shows";

  RemovalReport report;
  report.removedFiles = {u"C:\\P\\a.exe"};
  report.filesLeft = {{u"C:\\P\\b.dll", FailedWith(kErrorAccessDenied)}};
  report.removedKeys = {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvoret\\Ostravin"};
  for (const std::u16string& line : DescribeRemoval(report)) log.Line(line);
  log.Line(u"exit code: " + DescribeUninstallExitCode(UninstallExitCode::FilesRemain));
  // The byte order mark comes once, before the first line, and each line ends in CR LF. The
  // access-denied result appears as its number, error 5.
  EXPECT_EQ(collected.text,
            "\xEF\xBB\xBF"
            "2026-12-17 09:05:00  question: \"您确定要完全移除Ostravin及其所有组件吗?\" answered Yes\r\n"
            "2026-12-17 09:05:00  message: \"已移除\"\r\n"
            "2026-12-17 09:05:00  file deleted: \"C:\\P\\a.exe\"\r\n"
            "2026-12-17 09:05:00  file not deleted: \"C:\\P\\b.dll\", error 5\r\n"
            "2026-12-17 09:05:00  registry key deleted: \"HKEY_LOCAL_MACHINE\\SOFTWARE\\Halvoret\\Ostravin\"\r\n"
            "2026-12-17 09:05:00  exit code: FilesRemain (9)\r\n");
}

}  // namespace
}  // namespace setup
