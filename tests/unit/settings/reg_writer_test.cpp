/*
 * Checks how WriteRegValue turns five texts (root name, key path, value name, type name and data)
 * into a registry key and a typed value. The root name selects a RegRoot, the key is created, and
 * only then are the type and data converted to bytes and stored, so a rejected value still leaves
 * its key. The tests read the outcome back from a HostRegistry, which can also be told to refuse a
 * key or a value. Failures come back as a result with an error code.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/codepage.h"
#include "platform/registry_host.h"
#include "settings/reg_writer.h"

namespace setup {
namespace {

// Takes ints so that bytes above 0x7F and zero bytes can be listed plainly. A string built from a
// bare literal would end at its first NUL.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Only the full upper-case names are recognised. An alias, another letter case, a trailing blank
// or empty text is no error but selects HKEY_LOCAL_MACHINE, so "HKCU" does not reach the user's
// root.
TEST(RegWriter, RootNamesAreExact) {
  const struct {
    const char16_t* name;
    RegRoot root;
  } cases[] = {
      {u"HKEY_CLASSES_ROOT", RegRoot::ClassesRoot},
      {u"HKEY_CURRENT_CONFIG", RegRoot::CurrentConfig},
      {u"HKEY_CURRENT_USER", RegRoot::CurrentUser},
      {u"HKEY_USERS", RegRoot::Users},
      {u"HKEY_LOCAL_MACHINE", RegRoot::LocalMachine},
      {u"HKCU", RegRoot::LocalMachine},
      {u"hkey_current_user", RegRoot::LocalMachine},
      {u"HKEY_CURRENT_USER ", RegRoot::LocalMachine},
      {u"", RegRoot::LocalMachine},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RegRootFromName(c.name), c.root) << ToUtf8(c.name);
  }
}

// Integers are stored low byte first: -2 is 0xFFFFFFFE and becomes FE FF FF FF. Bad text is
// treated differently by width: REG_DWORD fails and stores nothing, while REG_QWORD succeeds and
// stores eight zero bytes.
TEST(RegWriter, StoresTypesAndBytes) {
  const struct {
    const char16_t* type;
    const char16_t* data;
    bool result;
    // Empty when no value may exist after the call, which is not the same as a value holding a
    // single NUL.
    std::optional<RegValue> stored;
    const char* why;
  } cases[] = {
      {u"REG_SZ", u"Ostravin", true, RegValue{kRegSz, std::string("Ostravin\0", 9)}, "text and its NUL"},
      {u"REG_SZ", u"", true, RegValue{kRegSz, Bytes({0})}, "empty data stores one NUL byte"},
      {u"REG_SZ", u"\u4E2D", true, RegValue{kRegSz, Bytes({0xD6, 0xD0, 0})}, "Chinese text in code page 936"},
      {u"REG_DWORD", u"00000001", true, RegValue{kRegDword, Bytes({1, 0, 0, 0})}, "leading zeros"},
      {u"REG_DWORD", u"$10", true, RegValue{kRegDword, Bytes({0x10, 0, 0, 0})}, "hexadecimal"},
      {u"REG_DWORD", u"-2", true, RegValue{kRegDword, Bytes({0xFE, 0xFF, 0xFF, 0xFF})}, "negative, little-endian"},
      {u"REG_DWORD", u"0x12345678", true, RegValue{kRegDword, Bytes({0x78, 0x56, 0x34, 0x12})}, "byte order"},
      {u"REG_DWORD", u"12a", false, std::nullopt, "not an integer: nothing written"},
      {u"REG_DWORD", u"", false, std::nullopt, "empty text is not an integer"},
      {u"REG_DWORD", u"4294967296", false, std::nullopt, "out of 32-bit range"},
      {u"REG_QWORD", u"abc", true, RegValue{kRegQword, Bytes({0, 0, 0, 0, 0, 0, 0, 0})}, "invalid reads as 0"},
      {u"REG_QWORD", u"0x0102030405060708", true, RegValue{kRegQword, Bytes({8, 7, 6, 5, 4, 3, 2, 1})}, "64 bits"},
      {u"reg_sz", u"x", false, std::nullopt, "type names are case-sensitive"},
      {u"REG_EXPAND_SZ", u"x", false, std::nullopt, "type not in the table"},
      {u"", u"x", false, std::nullopt, "empty type name"},
  };
  for (const auto& c : cases) {
    // A new registry for each row, so that a value stored by an earlier row cannot satisfy a later
    // one.
    HostRegistry reg;
    EXPECT_EQ(WriteRegValue(u"HKEY_CURRENT_USER", u"Software\\Corbelwick", u"Value", c.type, c.data, reg).ok(),
              c.result)
        << c.why;
    EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Corbelwick")) << c.why << ": the key always stays";
    const auto stored = reg.QueryValue(RegRoot::CurrentUser, "Software\\Corbelwick", "Value");
    // ASSERT rather than EXPECT: past this point both optionals must agree, because the block
    // below reads c.stored whenever a value was found.
    ASSERT_EQ(stored.ok(), c.stored.has_value()) << c.why;
    if (stored) {
      EXPECT_EQ(stored->type, c.stored->type) << c.why;
      EXPECT_EQ(stored->data, c.stored->data) << c.why;
    }
  }
}

TEST(RegWriter, KeysNamesAndFailures) {
  HostRegistry reg;
  // With an empty value name the data is ignored and creating the key alone counts as success.
  EXPECT_TRUE(WriteRegValue(u"HKCU", u"Software\\A\\B", u"", u"REG_SZ", u"ignored", reg).ok())
      << "empty value name: key only";
  EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "Software\\A\\B")) << "unknown root goes to HKEY_LOCAL_MACHINE";
  EXPECT_TRUE(reg.ValueNames(RegRoot::LocalMachine, "Software\\A\\B").empty());

  EXPECT_TRUE(WriteRegValue(u"HKEY_LOCAL_MACHINE", u"SOFTWARE\\\u6E20\u9053", u"\u540D\u79F0", u"REG_SZ", u"v", reg).ok());
  // Each name is two Chinese characters and becomes four bytes in code page 936, written here as
  // escapes.
  EXPECT_TRUE(reg.QueryValue(RegRoot::LocalMachine, "SOFTWARE\\\xC7\xFE\xB5\xC0", "\xC3\xFB\xB3\xC6"))
      << "key path and value name are passed in the ANSI code page";

  // Refusing a key also covers what lies below it, which is why creating Locked\Sub fails.
  reg.RefuseKey(RegRoot::LocalMachine, "SOFTWARE\\Locked");
  EXPECT_EQ(WriteRegValue(u"", u"SOFTWARE\\Locked\\Sub", u"", u"REG_SZ", u"", reg).code, kErrorAccessDenied)
      << "key cannot be created";
  EXPECT_EQ(WriteRegValue(u"", u"SOFTWARE\\Locked", u"V", u"REG_SZ", u"x", reg).code, kErrorAccessDenied)
      << "nor a value in it";

  // Here the key may be created and only its value V is refused, so the error comes from the
  // second step and the key remains.
  reg.RefuseValue(RegRoot::LocalMachine, "SOFTWARE\\Open", "V");
  EXPECT_EQ(WriteRegValue(u"", u"SOFTWARE\\Open", u"V", u"REG_SZ", u"x", reg).code, kErrorAccessDenied)
      << "the value is refused";
  EXPECT_TRUE(reg.KeyExists(RegRoot::LocalMachine, "SOFTWARE\\Open"));

  // Refused by the writer itself, before the registry is asked for a value.
  EXPECT_EQ(WriteRegValue(u"", u"SOFTWARE\\Open", u"W", u"REG_DWORD", u"12a", reg).code, kErrorInvalidData);
  // The code tells the two rejections apart: a known type with unusable data gives
  // kErrorInvalidData, a type name outside the table gives kErrorInvalidParameter.
  EXPECT_EQ(WriteRegValue(u"", u"SOFTWARE\\Open", u"W", u"REG_BINARY", u"x", reg).code, kErrorInvalidParameter);
}

}  // namespace
}  // namespace setup
