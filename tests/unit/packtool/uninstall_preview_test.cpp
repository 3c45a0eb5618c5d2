/*
 * Runs one hand-built install plan through the uninstall preview and checks what would go, what
 * would stay and what is refused. Planned fills in the manifest bytes, links and registry keys;
 * PreviewUninstall turns them into lists, each compared whole and in order. The same preview is
 * then rendered as text and as JSON.
 */
#include "uninstall_preview.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace packtool {
namespace {

using Lines = std::vector<std::string>;

// A planned install that writes into the system environment, the Run key and a file type's verb
// beside its own keys, with files in and outside its folder and a link.
InstallPlan Planned() {
  InstallPlan plan;
  plan.installPath = "C:\\Program Files (x86)\\Corbelwick\\";
  plan.folders = PlanFolders(PlanOptions{});
  const std::string pf = "C:\\Program Files (x86)\\Corbelwick\\";
  // The link stands here as well as in plan.links, and one path is on another drive. User.dat has
  // two backslashes before it, which the preview gives back as one.
  plan.manifestBytes = "[Files]\r\n" + pf + "QnMgr.exe\r\n" + pf + "Data\\\\User.dat\r\n" + pf + "unstall.exe\r\n" +
                       "C:\\Windows\\SysWOW64\\ostravin.dll\r\nC:\\Users\\User\\Desktop\\Ostravin.lnk\r\nD:\\elsewhere.txt\r\n" +
                       "[RegPath]\r\nHKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\r\n"
                       "[Uninstall]\r\n\"" + pf + "QnTray.exe\" -quit\r\n";
  plan.links.push_back({"C:\\Users\\User\\Desktop\\Ostravin.lnk", pf + "QnMgr.exe", "", "", "", 5, true});
  // Adds one key with a placeholder string value for each name; an empty list of names still adds
  // the key itself.
  const auto key = [&](const std::string& root, const std::string& path, const Lines& names) {
    PlannedKey k{root, path, {}};
    for (const std::string& name : names) k.values.push_back({name, 1, "REG_SZ", "x", "x"});
    plan.registry.push_back(k);
  };
  key("HKEY_LOCAL_MACHINE", "SOFTWARE\\Corbelwick\\Setup", {"InstallTime"});
  key("HKEY_LOCAL_MACHINE", "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", {"OSTRAVIN_HOME"});
  key("HKEY_LOCAL_MACHINE", "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", {"OstravinTray"});
  key("HKEY_CLASSES_ROOT", "txtfile\\shell\\Ostravin\\command", {"Cmd"});
  // Without values this key adds no line to preview.values, yet it and its parents Example and
  // Corbelwick are expected among the keys to go.
  key("HKEY_CURRENT_USER", "Software\\Corbelwick\\Example\\components", {});
  return plan;
}

TEST(UninstallPreview, ShowsWhatGoesAndWhichSharedKeysStay) {
  setup::SetHostAnsiCodePage(setup::kCodePageGbk);
  const UninstallPreview preview = PreviewUninstall(Planned());
  const std::string pf = "C:\\Program Files (x86)\\Corbelwick\\";
  EXPECT_EQ(preview.commands, (Lines{"\"" + pf + "QnTray.exe\" -quit"}));
  // Manifest order holds except for unstall.exe, which moves from third place to the end. The .lnk
  // is expected under links instead, and the D: path under refused.
  EXPECT_EQ(preview.files, (Lines{pf + "QnMgr.exe", pf + "Data\\User.dat", "C:\\Windows\\SysWOW64\\ostravin.dll",
                                  pf + "unstall.exe"}));
  EXPECT_EQ(preview.links, (Lines{"C:\\Users\\User\\Desktop\\Ostravin.lnk"}));
  EXPECT_EQ(preview.values,
            (Lines{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup|InstallTime",
                   "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment|OSTRAVIN_HOME",
                   "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run|OstravinTray",
                   "HKEY_CLASSES_ROOT\\txtfile\\shell\\Ostravin\\command|Cmd"}));
  // On the plan's fresh machine every key it wrote is the product's, but a shared one stays a key.
  // A shared key stays a key; only the product's values in it go.
  EXPECT_EQ(preview.sharedKeys,
            (Lines{"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment",
                   "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                   "HKEY_CLASSES_ROOT\\txtfile\\shell\\Ostravin\\command"}));
  // The Uninstall entry comes first, though Planned adds no such key. After it children precede
  // their parents, so components goes before Example and Example before Corbelwick; the climb
  // stops below Software.
  EXPECT_EQ(preview.keys, (Lines{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Corbelwick",
                                 "HKEY_CURRENT_USER\\Software\\Corbelwick\\Example\\components",
                                 "HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Setup",
                                 "HKEY_CURRENT_USER\\Software\\Corbelwick\\Example",
                                 "HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick", "HKEY_CURRENT_USER\\Software\\Corbelwick"}));
  // Neither the install folder itself nor SysWOW64, which holds one of the files, is listed.
  EXPECT_EQ(preview.folders, (Lines{pf + "Data"}));
  EXPECT_EQ(preview.refused, (Lines{"D:\\elsewhere.txt"}));

  const std::string text = FormatUninstallText(preview);
  EXPECT_NE(text.find("  Shared keys left (only the product's values in them go) (3):\n"
                      "    HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment\n"),
            std::string::npos)
      << text;
  // A list with nothing in it is still written, as an empty array.
  JsonWriter json;
  WriteUninstallJson(json, preview);
  EXPECT_NE(json.Text().find("\"sharedFiles\": []"), std::string::npos) << json.Text();
}

}  // namespace
}  // namespace packtool
