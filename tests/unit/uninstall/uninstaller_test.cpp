/*
 * Runs the whole uninstall against real files in a temp drive, with fake shell folders, a host
 * registry and a view that records what the user would see. Each test writes a manifest into the
 * install folder, runs the uninstall, then compares the exit code, the messages and what is left
 * on disk. The manifest is the pivot: it names what to remove, and whether it survives decides if
 * a second run is possible. The fakes live as long as the test, so loops over cases have to reset
 * their state themselves.
 */
#include "uninstall/uninstaller.h"

#include <gtest/gtest.h>

#include "uninstall_fakes.h"

namespace setup::testing {
namespace {

using Lines = std::vector<std::u16string>;
// Ends in a backslash, so file names are appended to it directly.
constexpr char16_t kInstall[] = u"C:\\Program Files\\Corbelwick\\";

// Questions and messages go into one list in the order shown, with a prefix for their kind.
// Progress is kept out of it, so an empty list means no question and no message.
class FakeUninstallView : public IUninstallView {
 public:
  void Progress(const std::u16string&, int) override { ++progressCalls; }
  bool Confirm(const std::u16string& text) override {
    events.push_back(u"confirm:" + text);
    return answerYes;
  }
  void ShowMessage(const std::u16string& text, bool warning) override {
    events.push_back((warning ? u"warning:" : u"info:") + text);
  }
  Lines events;
  int progressCalls = 0;
  bool answerYes = true;
};

class UninstallerTest : public DriveTest {
 protected:
  void SetUp() override {
    // The base set-up chooses the ANSI code page and has to be kept when overriding.
    DriveTest::SetUp();
    Make(own);
    Make(product);
  }
  // The manifest is stored as GBK bytes, not UTF-8.
  void WriteManifest(const std::u16string& text) { Make(manifest, ToCodePage(kCodePageGbk, text)); }
  UninstallRun Run(bool silent) { return RunUninstall({own, silent}, files, shell, processes, registry, view); }

  const std::u16string own = std::u16string(kInstall) + u"unstall.exe";
  const std::u16string product = std::u16string(kInstall) + u"QnMgr.exe";
  const std::u16string manifest = std::u16string(kInstall) + u"Uninstall.dat";
  FakeUninstallView view;
};

TEST_F(UninstallerTest, NoUsableManifestRemovesNothing) {
  // A manifest with a bare [Files] header counts the same as none. The third one lists a real
  // file, so the refused read alone makes the difference, and it must not pass for "nothing
  // installed".
  const struct {
    const char* name;
    const char16_t* manifestText;  // null: no manifest at all
    bool refuseRead;
    UninstallExitCode code;
    std::u16string message;
  } cases[] = {
      {"no manifest", nullptr, false, UninstallExitCode::NothingInstalled, std::u16string(u"info:") + kNothingInstalledText},
      {"manifest that lists nothing", u"[Files]\r\n", false, UninstallExitCode::NothingInstalled,
       std::u16string(u"info:") + kNothingInstalledText},
      {"unreadable manifest", u"[Files]\r\nC:\\Program Files\\Corbelwick\\QnMgr.exe\r\n", true,
       UninstallExitCode::ManifestUnreadable, std::u16string(u"warning:") + kManifestUnreadableText},
  };
  for (const auto& c : cases) {
    // Clears the manifest of the case before, so that a null text really means no manifest.
    std::filesystem::remove(Host(manifest));
    if (c.manifestText) WriteManifest(c.manifestText);
    files.refuseRead = c.refuseRead;
    // Both modes can share the same files because neither run may change them.
    for (const bool silent : {false, true}) {
      view.events.clear();
      const UninstallRun run = Run(silent);
      EXPECT_EQ(run.code, c.code) << c.name;
      EXPECT_FALSE(run.removeSelf) << c.name;
      EXPECT_EQ(view.events, silent ? Lines{} : Lines{c.message}) << c.name << (silent ? " /s" : "");
      EXPECT_TRUE(Exists(product)) << c.name;
    }
  }
}

TEST_F(UninstallerTest, AnsweringNoRemovesNothing) {
  WriteManifest(u"[Files]\r\nC:\\Program Files\\Corbelwick\\QnMgr.exe\r\n");
  view.answerYes = false;
  const UninstallRun run = Run(false);
  EXPECT_EQ(run.code, UninstallExitCode::Cancelled);
  // The question is the sole event: a cancelled run adds no finish message.
  EXPECT_EQ(view.events, (Lines{std::u16string(u"confirm:") + kConfirmText}));
  EXPECT_TRUE(Exists(product));
  EXPECT_TRUE(Exists(manifest));
}

TEST_F(UninstallerTest, OutcomesAndWhatStaysForASecondRun) {
  // A file in use can still be scheduled, so that run counts as done at the restart and drops the
  // manifest. In the last case the file is locked and scheduling is refused, so nothing can be
  // done with it and the manifest stays for another try.
  const struct {
    const char* name;
    bool inUse, locked, refuseSchedule, outsideEntry;
    UninstallExitCode code;
    bool manifestKept;
    std::u16string firstWords;  // the finish message begins with
  } cases[] = {
      {"all removed", false, false, false, false, UninstallExitCode::Removed, false, kRemovedText},
      {"file in use", true, false, false, false, UninstallExitCode::RemovedAtRestart, false, kRemovedAtRestartText},
      {"outside entry refused", false, false, false, true, UninstallExitCode::EntriesRefused, false, kRemnantsText},
      {"file left", false, true, true, false, UninstallExitCode::FilesRemain, true, kRemnantsText},
  };
  for (const auto& c : cases) {
    // An earlier case may have removed the product, so it is made again.
    Make(product);
    Make(u"C:\\Users\\u\\Documents\\thesis.doc");
    // The manifest lists the uninstaller itself, yet the file must still be there after the run.
    std::u16string text = u"[Files]\r\nC:\\Program Files\\Corbelwick\\QnMgr.exe\r\nC:\\Program Files\\Corbelwick\\unstall.exe\r\n";
    if (c.outsideEntry) text += u"C:\\Users\\u\\Documents\\thesis.doc\r\n";
    WriteManifest(text);
    files.inUse.clear();
    files.locked.clear();
    if (c.inUse) files.inUse.insert(product);
    if (c.locked) files.locked.insert(product);
    files.refuseSchedule = c.refuseSchedule;
    view.events.clear();

    const UninstallRun run = Run(false);
    EXPECT_EQ(run.code, c.code) << c.name;
    // Program and manifest share one fate: if the manifest stays, the uninstaller must stay as
    // well to use it.
    EXPECT_EQ(run.removeSelf, !c.manifestKept) << c.name;
    EXPECT_EQ(Exists(manifest), c.manifestKept) << c.name;
    EXPECT_TRUE(Exists(own)) << c.name << ": the program goes by the self-removal, not here";
    EXPECT_TRUE(Exists(u"C:\\Users\\u\\Documents\\thesis.doc")) << c.name;
    // The question comes first and the finish message second. The assert also guards the index
    // used below.
    ASSERT_EQ(view.events.size(), 2u) << c.name;
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix. For FilesRemain it is "warning:" followed by the remnants text.
    EXPECT_EQ(view.events[1].rfind((c.code == UninstallExitCode::Removed || c.code == UninstallExitCode::RemovedAtRestart
                                        ? u"info:"
                                        : u"warning:") +
                                       c.firstWords,
                                   0),
              0u)
        << c.name << ": " << ToUtf8(view.events[1]);
    // The install folder waits for the restart exactly when a file in it does.
    EXPECT_EQ(files.scheduledFolders.empty(), !c.inUse) << c.name;
    // Emptied here because the next case checks the same list.
    files.scheduledFolders.clear();
    if (c.outsideEntry) {
      // The refused entry is named to the user, not dropped silently.
      EXPECT_NE(view.events[1].find(u"thesis.doc"), std::u16string::npos);
    }
  }
}

TEST_F(UninstallerTest, SilentRunShowsNothing) {
  WriteManifest(u"[Files]\r\nC:\\Program Files\\Corbelwick\\QnMgr.exe\r\n");
  const UninstallRun run = Run(true);
  EXPECT_EQ(run.code, UninstallExitCode::Removed);
  EXPECT_TRUE(view.events.empty());
  EXPECT_FALSE(Exists(product));
  EXPECT_FALSE(Exists(manifest));
}

// The record beside the manifest decides the registry part, and goes with the manifest; a
// manifest without one keeps the older rules ([RegPath] keys, refused in shared places).
TEST_F(UninstallerTest, TheRecordBesideTheManifestDecidesAndGoesWithIt) {
  const std::string env = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
  const std::u16string record = std::u16string(kInstall) + kInstallRecordName;
  // The pass with a record runs first; if its record were left behind, the second pass would
  // wrongly find one.
  for (const bool withRecord : {true, false}) {
    SCOPED_TRACE(withRecord ? "with a record" : "without");
    // Both values are set again, since the first pass removes one of them.
    for (const char* name : {"Path", "OSTRAVIN_HOME"}) registry.SetValue(RegRoot::LocalMachine, env, name, kRegSz, "x");
    Make(own);
    Make(product);
    WriteManifest(u"[Files]\r\nC:\\Program Files\\Corbelwick\\QnMgr.exe\r\n[RegPath]\r\n"
                  u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\r\n");
    if (withRecord) {
      // The record names a single value as key|value, while the manifest names the whole shared
      // key. With the record, OSTRAVIN_HOME goes, Path stays and the code is Removed. Without it
      // the key is refused and both values stay.
      Make(record, "[Values]\r\nHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment|"
                   "OSTRAVIN_HOME\r\n");
    }
    const UninstallRun run = Run(true);
    EXPECT_EQ(run.code, withRecord ? UninstallExitCode::Removed : UninstallExitCode::EntriesRefused);
    const auto values = registry.ListKey(RegRoot::LocalMachine, env);
    ASSERT_TRUE(values);
    using Names = std::vector<std::string>;
    EXPECT_EQ(values->values, withRecord ? Names{"Path"} : Names({"Path", "OSTRAVIN_HOME"}));
    EXPECT_FALSE(Exists(record));
    EXPECT_FALSE(Exists(manifest));
    // A refused registry entry does not hold back the file part: the product goes in both passes.
    EXPECT_FALSE(Exists(product));
  }
}

}  // namespace
}  // namespace setup::testing
