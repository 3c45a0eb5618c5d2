/*
 * Checks HostRegistry, a registry that lives in the object and starts empty in each test. Writes
 * make the keys on the way, and reads find them again in any letter case. Refusals set on a key or
 * value then make the same calls fail until Clear, and removal works one level at a time from the
 * deepest key up.
 */
#include <gtest/gtest.h>

#include "platform/registry_host.h"

namespace setup {
namespace {

TEST(HostRegistry, KeysAndValuesMatchWithoutCase) {
  HostRegistry reg;
  // The length is given because the data includes its closing NUL: "C", ":", "\" and NUL make 4
  // bytes. Without the length the string would end before the NUL.
  ASSERT_TRUE(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup", "Path", kRegSz, std::string("C:\\\0", 4)));
  EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "software\\corbelwick")) << "parents are created";
  EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "SOFTWARE\\Corbelwick")) << "roots are separate";
  // One backslash at the end of a key is accepted, while one in front is refused further down.
  const auto v = reg.QueryValue(RegRoot::LocalMachine, "Software\\CORBELWICK\\setup\\", "PATH");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->type, kRegSz);
  EXPECT_EQ(v->data, std::string("C:\\\0", 4));

  ASSERT_TRUE(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup", "path", kRegDword, "\x01\0\0\0"));
  EXPECT_EQ(reg.ValueNames(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup"), std::vector<std::string>{"Path"})
      << "overwriting keeps one value with its first spelling";
  // A missing value and a missing key give the same code, so the code alone does not say which of
  // the two is absent.
  EXPECT_EQ(reg.QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Setup", "Other").error().code,
            kErrorFileNotFound)
      << "a missing value";
  EXPECT_EQ(reg.QueryValue(RegRoot::LocalMachine, "SOFTWARE\\Nowhere", "Path").error().code, kErrorFileNotFound)
      << "a missing key";
  EXPECT_EQ(reg.CreateKey(RegRoot::LocalMachine, "\\SOFTWARE\\X").code, kErrorBadPathname)
      << "a leading backslash is refused";
}

TEST(HostRegistry, RefusalsInjectFailures) {
  HostRegistry reg;
  // Written before the refusal is set, so the failed read below is due to the refusal and not to a
  // missing value.
  ASSERT_TRUE(reg.SetValue(RegRoot::CurrentUser, "Software\\A", "v", kRegSz, std::string(1, '\0')));
  // Covers the key and everything below it. The match ends at a separator: "Software\A\B" is
  // refused, "Software\AB" is not.
  reg.RefuseKey(RegRoot::CurrentUser, "Software\\A");
  EXPECT_EQ(reg.CreateKey(RegRoot::CurrentUser, "software\\a").code, kErrorAccessDenied) << "the key itself";
  EXPECT_FALSE(reg.CreateKey(RegRoot::CurrentUser, "Software\\A\\B")) << "a key below it";
  EXPECT_TRUE(reg.CreateKey(RegRoot::CurrentUser, "Software\\AB")) << "a sibling with the same prefix";
  EXPECT_EQ(reg.QueryValue(RegRoot::CurrentUser, "Software\\A", "v").error().code, kErrorAccessDenied)
      << "cannot be opened for reading";

  // The key has not been written to before this. Once the refused SetValue has run it exists, so a
  // failed write can still leave a key behind.
  reg.RefuseValue(RegRoot::CurrentUser, "Software\\C", "Locked");
  EXPECT_EQ(reg.SetValue(RegRoot::CurrentUser, "Software\\C", "locked", kRegSz, std::string(1, '\0')).code,
            kErrorAccessDenied);
  EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Software\\C")) << "the key still opens";
  EXPECT_TRUE(reg.SetValue(RegRoot::CurrentUser, "Software\\C", "Other", kRegSz, std::string(1, '\0')));

  // Drops the refusals along with the data: Software\A can be made again, and Software\C is gone.
  reg.Clear();
  EXPECT_TRUE(reg.CreateKey(RegRoot::CurrentUser, "Software\\A"));
  EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\C"));
}

// The reading and removing side answers as the registry does: never recursive, the codes of
// RegOpenKeyEx, RegDeleteValue and RegDeleteKey.
TEST(HostRegistry, ListsAndDeletesOneLevelAtATime) {
  HostRegistry reg;
  // A single NUL, the data of an empty REG_SZ string.
  const std::string z(1, '\0');
  ASSERT_TRUE(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\A", "One", kRegSz, z));
  ASSERT_TRUE(reg.SetValue(RegRoot::LocalMachine, "SOFTWARE\\A", "Two", kRegSz, z));
  ASSERT_TRUE(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub\\Deep"));
  ASSERT_TRUE(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\A-B"));  // sorts between "A" and "A\..."
  // Written with a small "a" but joins the existing key A, as the listing below shows.
  ASSERT_TRUE(reg.CreateKey(RegRoot::LocalMachine, "SOFTWARE\\a\\Other"));

  const auto listed = reg.ListKey(RegRoot::LocalMachine, "software\\a");
  ASSERT_TRUE(listed);
  // Direct sub-keys only, sorted by name: Deep lies one level further down, A-B is a neighbour,
  // and Other comes first although it was made last.
  EXPECT_EQ(listed->subKeys, (std::vector<std::string>{"Other", "Sub"}));
  EXPECT_EQ(listed->values, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(reg.ListKey(RegRoot::LocalMachine, "SOFTWARE\\Nowhere").error().code, kErrorFileNotFound);
  EXPECT_TRUE(reg.OpenKey(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub"));
  EXPECT_EQ(reg.OpenKey(RegRoot::CurrentUser, "SOFTWARE\\A").code, kErrorFileNotFound);

  EXPECT_TRUE(reg.DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\A", "one"));
  EXPECT_EQ(reg.DeleteValue(RegRoot::LocalMachine, "SOFTWARE\\A", "one").code, kErrorFileNotFound);
  // Sub-keys block a deletion, so the lines below go from Deep up to A, and Other has to go before
  // A as well.
  EXPECT_EQ(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub").code, kErrorAccessDenied) << "it has a sub-key";
  EXPECT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub\\Deep"));
  EXPECT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A\\Sub"));
  EXPECT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A\\Other"));
  // The value "Two" is still in the key: values do not block the deletion, they go with it.
  EXPECT_TRUE(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A")) << "with its value";
  EXPECT_EQ(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A").code, kErrorFileNotFound);
  // Deleting A must leave A-B alone, although its name starts the same way. SOFTWARE remains too,
  // since removing a key does not clear away its parent.
  EXPECT_EQ(reg.Keys(RegRoot::LocalMachine), (std::vector<std::string>{"SOFTWARE", "SOFTWARE\\A-B"}));

  reg.RefuseKey(RegRoot::LocalMachine, "SOFTWARE\\A-B");
  // The key is there and has no sub-key, so access denied comes from the refusal here.
  EXPECT_EQ(reg.DeleteKey(RegRoot::LocalMachine, "SOFTWARE\\A-B").code, kErrorAccessDenied);
  EXPECT_EQ(reg.ListKey(RegRoot::LocalMachine, "SOFTWARE\\A-B").error().code, kErrorAccessDenied);
}

}  // namespace
}  // namespace setup
