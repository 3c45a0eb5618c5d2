#include "settings/key_meaning.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"

namespace setup {
namespace {

// One key per row, as a manifest or a record may spell it; `shared`: never deleted as a key.
TEST(KeyMeaningTest, SharedByMeaningWhateverTheSpelling) {
  const struct {
    const char16_t* key;
    bool shared;
  } cases[] = {
      // A vendor's own keys, in the machine's and a user's root and in the 32-bit view.
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick", false},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components", false},
      {u"HKLM\\software\\corbelwick", false},
      {u"hklm\\SOFTWARE\\\\Corbelwick\\", false},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Corbelwick", false},
      {u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Prefs", false},
      {u"HKCU\\SOFTWARE\\WOW6432NODE\\Corbelwick", false},
      {u"HKEY_USERS\\S-1-5-21-1004336348-1177238915-682003330-512\\Software\\Corbelwick", false},
      {u"HKU\\.DEFAULT\\Software\\Corbelwick", false},
      // Roots, a user's root, and direct children, by any name.
      {u"HKEY_LOCAL_MACHINE", true},
      {u"hkey_local_machine\\", true},
      {u"HKLM\\SOFTWARE", true},
      {u"HKCU\\Software", true},
      {u"HKCU\\Environment", true},
      {u"HKEY_USERS", true},
      {u"HKU\\S-1-5-18", true},
      {u"HKU\\.DEFAULT\\Software", true},
      {u"HKEY_CURRENT_CONFIG\\Software\\Corbelwick", true},
      // Windows' keys outside SOFTWARE.
      {u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", true},
      {u"HKLM\\system\\CurrentControlSet\\Services\\Ostravin", true},
      {u"HKLM\\HARDWARE\\DESCRIPTION\\System", true},
      {u"HKCU\\Control Panel\\Desktop", true},
      // SOFTWARE\Microsoft, Classes, Policies: in every root and view, under every user.
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {u"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other", true},
      {u"HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {u"HKLM\\SOFTWARE\\Wow6432Node", true},
      {u"HKLM\\SOFTWARE\\Policies\\Corbelwick", true},
      {u"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {u"HKEY_USERS\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {u"HKU\\S-1-5-21-1004336348-1177238915-682003330-512\\Software\\Microsoft\\Internet Explorer", true},
      {u"HKU\\S-1-5-21-1004336348-1177238915-682003330-512\\Software\\Classes\\.ost", true},
      {u"HKLM\\SOFTWARE\\Classes\\txtfile\\shell\\open\\command", true},
      {u"HKLM\\SOFTWARE\\Clients\\StartMenuInternet\\Ostravin", true},
      // HKEY_CLASSES_ROOT is the merge of SOFTWARE\Classes: all of it, as a user's own classes.
      {u"HKEY_CLASSES_ROOT\\txtfile\\shell\\open\\command", true},
      {u"HKCR\\CLSID\\{0002DF01-0000-0000-C000-000000000046}", true},
      {u"hkcr\\.ost", true},
      {u"HKU\\S-1-5-21-1004336348-1177238915-682003330-512_Classes\\Ostravin.Document", true},
      // Nothing is deleted on a guess: an unknown root is shared.
      {u"HKEY_LOCAL_MACHIN\\SOFTWARE\\Corbelwick", true},
      {u"SOFTWARE\\Corbelwick", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSharedKeyText(c.key), c.shared) << ToUtf8(c.key);
}

// Keys the install record names as created by the product: removed when empty, except these.
TEST(KeyMeaningTest, NeverRemovedWhateverTheRecordSays) {
  const struct {
    RegRoot root;
    const char16_t* subKey;
    bool never;
  } cases[] = {
      {RegRoot::LocalMachine, u"SOFTWARE\\Corbelwick", false},
      {RegRoot::ClassesRoot, u"txtfile\\shell\\Ostravin", false},     // a verb the product added
      {RegRoot::ClassesRoot, u"CLSID\\{6B29FC40-CA47-1067-B31D-00DD010662DA}", false},
      {RegRoot::LocalMachine, u"SOFTWARE\\Classes\\txtfile\\shell\\Ostravin", false},
      {RegRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", false},
      {RegRoot::Users, u"S-1-5-21-1-2-3-1001_Classes\\Ostravin.Doc\\shell", false},
      {RegRoot::Users, u".DEFAULT\\Software\\Corbelwick", false},
      {RegRoot::ClassesRoot, u"txtfile", true},
      {RegRoot::ClassesRoot, u"", true},
      {RegRoot::LocalMachine, u"SOFTWARE\\Classes\\txtfile", true},
      {RegRoot::LocalMachine, u"software\\wow6432node\\classes", true},
      {RegRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows", true},
      {RegRoot::LocalMachine, u"SOFTWARE\\Policies", true},
      {RegRoot::LocalMachine, u"SOFTWARE", true},
      {RegRoot::LocalMachine, u"SYSTEM\\CurrentControlSet\\Services\\Ostravin", true},
      {RegRoot::CurrentUser, u"Environment", true},
      {RegRoot::Users, u".DEFAULT\\Software", true},
      {RegRoot::Users, u"S-1-5-21-1-2-3-1001_Classes\\Ostravin.Doc", true},
      {RegRoot::CurrentConfig, u"Software\\Corbelwick", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsNeverRemovedKey(c.root, c.subKey), c.never) << ToUtf8(RegRootName(c.root)) << "\\" << ToUtf8(c.subKey);
  }
}

TEST(KeyMeaningTest, RootAliases) {
  EXPECT_EQ(RegRootFromAnyName(u"hkcr"), RegRoot::ClassesRoot);
  EXPECT_EQ(RegRootFromAnyName(u"HKEY_USERS"), RegRoot::Users);
  EXPECT_EQ(RegRootFromAnyName(u"Hkcc"), RegRoot::CurrentConfig);
  EXPECT_EQ(RegRootFromAnyName(u"HKEY_CURRENT_USER"), RegRoot::CurrentUser);
  EXPECT_EQ(RegRootFromAnyName(u"HKLM"), RegRoot::LocalMachine);
  EXPECT_EQ(RegRootFromAnyName(u"HKEY_LOCAL_MACHINE "), std::nullopt);
  EXPECT_EQ(RegRootFromAnyName(u""), std::nullopt);
}

}  // namespace
}  // namespace setup
