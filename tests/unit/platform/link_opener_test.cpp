/*
 * Runs OpenLinkUnelevated against a fake pair of openers and checks the order of its two ways: the
 * desktop shell gets the address first, and this process gets it only after the desktop has
 * failed, in which case its answer becomes the result.
 */
#include "platform/link_opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace setup {
namespace {

// Records what each way was given and answers as told.
class RecordingOpeners : public ILinkOpeners {
 public:
  OsResult desktopAnswer = kOsSuccess;
  OsResult hereAnswer = kOsSuccess;
  std::vector<std::string> desktop, here;

  OsResult OpenThroughDesktop(const std::string& address) override {
    // Noted before answering, so an attempt that is refused still counts as an attempt.
    desktop.push_back(address);
    return desktopAnswer;
  }
  OsResult OpenHere(const std::string& address) override {
    here.push_back(address);
    return hereAnswer;
  }
};

TEST(OpenLinkUnelevated, DesktopShellFirstThisProcessOnlyWhenItFails) {
  // Bytes of code page 936 ("协议"), a query and a fragment: nothing is re-encoded or cut.
  const std::string address = "https://halvoret.example/\xD0\xAD\xD2\xE9.html?a=1&b=%20#top";
  struct Case {
    const char* what;
    OsResult desktopAnswer;
    OsResult hereAnswer;
    bool openedHere;
    OsResult result;
  };
  const Case cases[] = {
      {"the desktop shell opened it: the setup starts nothing itself", kOsSuccess, kOsSuccess, false, kOsSuccess},
      {"no desktop shell: opened from this process", FailedWith(kErrorNotSupported), kOsSuccess, true, kOsSuccess},
      {"both refused: the last way's reason", FailedWith(kErrorGenFailure), FailedWith(kErrorFileNotFound), true,
       FailedWith(kErrorFileNotFound)},
  };
  for (const auto& c : cases) {
    // The recorder is new for each row, so its lists hold this row's calls alone.
    RecordingOpeners openers;
    openers.desktopAnswer = c.desktopAnswer;
    openers.hereAnswer = c.hereAnswer;
    EXPECT_EQ(OpenLinkUnelevated(address, openers), c.result) << c.what;
    // Comparing with a one-element list checks two things: the desktop is asked exactly once even
    // when it fails, and the address arrives byte for byte.
    EXPECT_EQ(openers.desktop, std::vector<std::string>{address}) << c.what;
    EXPECT_EQ(openers.here, c.openedHere ? std::vector<std::string>{address} : std::vector<std::string>{}) << c.what;
  }
}

}  // namespace
}  // namespace setup
