/*
 * Stands in for the desktop on the host, so that portable code runs without a window or a user to
 * wait for. The answers are fixed and do not depend on earlier calls.
 */
#include <cstdio>

#include "platform/codepage.h"
#include "platform/windows_shell.h"

namespace setup {

namespace {

class HostWindowsShell final : public IWindowsShell {
 public:
  // The flags are dropped, so an error box and an information box print alike. Both strings become
  // UTF-8 because the stream takes bytes.
  void MessageBoxW(const std::u16string& text, const std::u16string& caption, uint32_t) override {
    std::fprintf(stderr, "%s: %s\n", ToUtf8(caption).c_str(), ToUtf8(text).c_str());
  }

  OsResult ShellExecuteRunAs(const std::u16string&, const std::optional<std::u16string>&) override {
    return FailedWith(kErrorNotSupported);
  }
  OsResult OpenUrl(const std::string&) override { return FailedWith(kErrorNotSupported); }
  std::optional<std::u16string> BrowseForFolder(const std::u16string&, void*) override { return std::nullopt; }
  OsResult AddTrayIcon(void*, uint32_t, const std::string&) override { return FailedWith(kErrorNotSupported); }
  OsResult RemoveTrayIcon(void*) override { return FailedWith(kErrorNotSupported); }
  char16_t DecimalSeparator() override { return u'.'; }
};

}  // namespace

IWindowsShell& SystemWindowsShell() {
  static HostWindowsShell shell;
  return shell;
}

}  // namespace setup
