// Checks the settings file accessor and the registry writer against the real Windows services.
//
//   settings_wine_check registry            writes through WriteRegValue, reads back with
//                                           RegQueryValueExA and compares types and bytes
//   settings_wine_check config-write <file> writes the shared table of settings through TConfig
//   settings_wine_check config-read <file>  reads the shared table back through TConfig
//
// Prints one line per mismatch; the exit code is the number of mismatches.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/filesystem.h"
#include "platform/registry.h"
#include "platform/registry_root_win32.h"
#include "platform/text.h"
#include "platform/win32_handles.h"
#include "settings/config.h"
#include "settings/reg_writer.h"

namespace {

using namespace setup;

// Shared by all three modes: Fail raises it and each mode returns it, so it becomes the process
// exit code.
int gFailures = 0;

// Counts and prints but doesn't stop anything: the checks after a mismatch still run, so one run
// lists everything that differs.
void Fail(const std::string& what) {
  ++gFailures;
  std::printf("FAIL %s\n", what.c_str());
}

// Makes stored bytes printable for a mismatch line, two digits a byte: the bytes B0 B2 00 come out
// as "B0B200".
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (const char b : bytes) {
    // The cast keeps a byte above 7F from being sign-extended. Without it, B0 would format as
    // FFFFFFB0 and be cut to "FFF" by the four-byte buffer.
    std::snprintf(buf, sizeof buf, "%02X", static_cast<unsigned char>(b));
    out += buf;
  }
  return out;
}

// The same table as settings_check.sh writes and reads with packtool.
struct Setting {
  const char16_t* section;
  const char16_t* key;
  const char16_t* value;
};
// Keys named here count as present in the read mode, so InstallDateTime, which that mode uses as
// its absent key, must stay out of the table.
const Setting kSettings[] = {
    {u"BaseInfo", u"Channel", u"\u6E20\u9053-\u6D4B\u8BD5"},       // 渠道-测试
    {u"BaseInfo", u"MainVersion", u"1.0.0.1"},
    {u"BaseInfo", u"ProductID", u"Ostravin \u5B89\u88C5"},        // Ostravin 安装
    {u"BaseInfo", u"HardwareID", u""},
    {u"Extra", u"Flag", u"-1"},
};

int ConfigWrite(const std::u16string& file) {
  TConfig config(SystemFileSystem());
  config.Open(file);
  for (const auto& s : kSettings) config.WriteString(s.section, s.key, s.value);

  // A write the file system refuses reaches the caller as the INI layer's error.
  const std::u16string refused = u"C:\\no-such-folder\\Data\\User.dat";
  // The same accessor is pointed at another file, so this has to come after the table is written.
  // Open stands outside the try: only the write is expected to throw.
  config.Open(refused);
  try {
    config.WriteString(u"BaseInfo", u"HardwareID", u"x");
    Fail("config: a write into a missing folder did not fail");
  } catch (const IniWriteError& e) {
    // The whole text is compared, path included, so a change of wording in the INI layer shows up
    // here.
    if (std::string(e.what()) != "Unable to write to " + ToUtf8(refused)) Fail(std::string("config: message ") + e.what());
  }
  return gFailures;
}

// Needs a file that already holds the table. Each value is compared with the table first, then the
// defaults for absent keys are tried on the same file.
int ConfigRead(const std::u16string& file) {
  TConfig config(SystemFileSystem());
  config.Open(file);
  for (const auto& s : kSettings) {
    // The default is a text that no setting holds. HardwareID is stored empty, so with an empty
    // default a lost key would pass for a correct one.
    const std::u16string got = config.ReadString(s.section, s.key, u"<missing>");
    if (got != s.value) Fail("config " + ToUtf8(s.key) + ": got '" + ToUtf8(got) + "' want '" + ToUtf8(s.value) + "'");
  }
  if (config.ReadString(u"BaseInfo", u"InstallDateTime", u" ") != u" ") Fail("config: absent key did not give the default");

  // An absent key gives the caller's default exactly, through TConfig and the INI layer alike:
  // the profile functions strip trailing blanks of a default they are given (Windows all of them,
  // wine all but a first one, and wine also strips enclosing quotes).
  const std::u16string defaults[] = {u" ", u"  ", u"a ", u" a", u"\t", u"'quoted'", u""};
  // Opens the same file beneath TConfig, so that a default altered by the INI layer can be told
  // from one altered by TConfig.
  std::unique_ptr<IIniFile> ini = SystemFileSystem().OpenIniFile(file);
  for (const std::u16string& def : defaults) {
    const std::u16string quoted = u"'" + def + u"'";
    std::u16string got = config.ReadString(u"BaseInfo", u"InstallDateTime", def);
    if (got != def) Fail("config: absent key with default " + ToUtf8(quoted) + " gave '" + ToUtf8(got) + "'");
    // The section name is encoded because the file is read here without TConfig. The next read
    // uses a section that does not exist at all, so the two ways of being absent are tried
    // separately.
    got = ini->ReadString(TConfig::EncodeName(u"BaseInfo"), u"Absent", def);
    if (got != def) Fail("ini: absent key with default " + ToUtf8(quoted) + " gave '" + ToUtf8(got) + "'");
    got = ini->ReadString(u"NoSuchSection", u"Absent", def);
    if (got != def) Fail("ini: absent section with default " + ToUtf8(quoted) + " gave '" + ToUtf8(got) + "'");
  }
  return gFailures;
}

HKEY RootKey(const std::u16string& name) { return RootHandle(RegRootFromName(name)); }

// Any failure to open counts as absent, a refused access included. The handle is closed on return.
bool KeyExists(HKEY root, const std::string& subKey) {
  UniqueRegKey key;
  return ::RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// Type and bytes as the registry holds them; type 0 when the value is missing.
RegValue ReadBack(HKEY root, const std::string& subKey, const std::string& name) {
  UniqueRegKey key;
  RegValue v;
  if (::RegOpenKeyExA(root, subKey.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS) return v;
  DWORD type = 0;
  BYTE buf[256];
  DWORD size = sizeof buf;
  // A value longer than the 256-byte buffer makes the query fail and is then reported like a
  // missing one, so expected data in the table has to fit.
  if (::RegQueryValueExA(key.Get(), name.c_str(), nullptr, &type, buf, &size) != ERROR_SUCCESS) return v;
  v.type = type;
  // The length comes from the registry, not from a terminator, so zero bytes are kept: "Ostravin"
  // as REG_SZ reads back as 9 bytes.
  v.data.assign(reinterpret_cast<const char*>(buf), size);
  return v;
}

// Takes ints so that values above 7F and zeros can be listed as they are; a plain string literal
// would end at the first zero when turned into a std::string.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// Runs every case through WriteRegValue, then checks the result, the key, the stored value and the
// seam's read. The table fixes some uneven rules: " -0x2" is stored as FE FF FF FF, "12a" as
// REG_DWORD is refused with nothing stored, yet "abc" as REG_QWORD succeeds and stores eight zero
// bytes. The keys it writes are left in the registry.
int Registry() {
  // Must outlive the table, whose rows hold pointers into this string.
  const std::u16string kSub = u"Software\\OstravinSettingsCheck";
  const struct {
    const char16_t* root;
    const char16_t* subKey;
    const char16_t* name;
    const char16_t* type;
    const char16_t* data;
    bool result;
    uint32_t storedType;  // 0: no value
    std::string stored;
  } cases[] = {
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Text", u"REG_SZ", u"Ostravin", true, kRegSz, std::string("Ostravin\0", 9)},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Chinese", u"REG_SZ", u"\u5B89\u88C5", true, kRegSz,
       Bytes({0xB0, 0xB2, 0xD7, 0xB0, 0})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Empty", u"REG_SZ", u"", true, kRegSz, Bytes({0})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Dword1", u"REG_DWORD", u"00000001", true, kRegDword, Bytes({1, 0, 0, 0})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Dword16", u"REG_DWORD", u"$10", true, kRegDword, Bytes({16, 0, 0, 0})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"DwordNeg", u"REG_DWORD", u" -0x2", true, kRegDword,
       Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"DwordBad", u"REG_DWORD", u"12a", false, 0, ""},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"QwordBad", u"REG_QWORD", u"abc", true, kRegQword,
       Bytes({0, 0, 0, 0, 0, 0, 0, 0})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Qword", u"REG_QWORD", u"0x123456789", true, kRegQword,
       Bytes({0x89, 0x67, 0x45, 0x23, 0x01, 0, 0, 0})},
      {u"HKEY_CURRENT_USER", kSub.c_str(), u"Lower", u"reg_sz", u"x", false, 0, ""},
      {u"HKEY_CURRENT_USER", u"Software\\OstravinSettingsCheck\\KeyOnly", u"", u"REG_SZ", u"x", true, 0, ""},
      {u"HKEY_CLASSES_ROOT", u"OstravinSettingsCheck.File", u"Root", u"REG_SZ", u"cr", true, kRegSz, Bytes({'c', 'r', 0})},
      {u"HKEY_USERS", u".DEFAULT\\Software\\OstravinSettingsCheck", u"Root", u"REG_SZ", u"u", true, kRegSz,
       Bytes({'u', 0})},
      {u"HKEY_CURRENT_CONFIG", u"Software\\OstravinSettingsCheck", u"Root", u"REG_SZ", u"cc", true, kRegSz,
       Bytes({'c', 'c', 0})},
      {u"HKCU", u"SOFTWARE\\Corbelwick\\SettingsCheck", u"Abbrev", u"REG_SZ", u"m", true, kRegSz, Bytes({'m', 0})},
      {u"", u"SOFTWARE\\Corbelwick\\SettingsCheck", u"\u540D\u79F0", u"REG_DWORD", u"7", true, kRegDword,
       Bytes({7, 0, 0, 0})},
  };
  for (const auto& c : cases) {
    const std::string label = ToUtf8(c.root) + "\\" + ToUtf8(c.subKey) + " " + ToUtf8(c.name);
    const bool result = WriteRegValue(c.root, c.subKey, c.name, c.type, c.data, SystemRegistry()).ok();
    if (result != c.result) Fail(label + ": result " + std::to_string(result));
    const HKEY root = RootKey(c.root);
    // Checked for refused writes too: a rejected value or type must still leave its key in place.
    if (!KeyExists(root, ToAnsi(c.subKey))) Fail(label + ": key missing");
    // With an empty name, only the key is checked.
    if (*c.name == u'\0') continue;
    const RegValue got = ReadBack(root, ToAnsi(c.subKey), ToAnsi(c.name));
    if (got.type != c.storedType || got.data != c.stored) {
      Fail(label + ": stored type " + std::to_string(got.type) + " bytes " + Hex(got.data) + ", want type " +
           std::to_string(c.storedType) + " bytes " + Hex(c.stored));
    }
    // The seam's own read gives the same.
    const auto seam = SystemRegistry().QueryValue(RegRootFromName(c.root), ToAnsi(c.subKey), ToAnsi(c.name));
    // Presence is judged against the table, but type and bytes against the direct read above, so a
    // wrong write is not reported a second time as a wrong read.
    if (seam.ok() != (c.storedType != 0) || (seam && (seam->type != got.type || seam->data != got.data))) {
      Fail(label + ": QueryValue differs from RegQueryValueExA");
    }
    // Absence must be told from other failures by its code.
    if (!seam && seam.error().code != kErrorFileNotFound) {
      Fail(label + ": a missing value reads as error " + std::to_string(seam.error().code));
    }
  }
  // The loop looks the key up under the root that RegRootFromName gives for "HKCU", so it can't
  // show which root that is; this line does. A key left there by something else fails it as well.
  if (KeyExists(HKEY_CURRENT_USER, "SOFTWARE\\Corbelwick\\SettingsCheck")) Fail("HKCU abbreviation reached HKCU");
  // The host registry of the native tests answers with the same code.
  const OsResult leading = WriteRegValue(u"HKEY_CURRENT_USER", u"\\Software\\Leading", u"", u"REG_SZ", u"", SystemRegistry());
  if (leading.code != kErrorBadPathname) {
    Fail("a sub-key with a leading backslash: error " + std::to_string(leading.code) + ", want 161");
  }
  return gFailures;
}

}  // namespace

int main() {
  int argc = 0;
  std::vector<std::u16string> args;
  {
    // The wide command line keeps characters that the ANSI code page can't carry. The block from
    // CommandLineToArgvW is freed at the end of this scope, after the arguments are copied.
    const UniqueLocalMem<wchar_t*> wide(::CommandLineToArgvW(::GetCommandLineW(), &argc));
    for (int i = 0; i < argc; ++i) args.push_back(FromW(wide.Get()[i]));
  }
  // Unbuffered, so lines already printed survive if a later check crashes.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  if (args.size() == 2 && args[1] == u"registry") return Registry();
  if (args.size() == 3 && args[1] == u"config-write") return ConfigWrite(args[2]);
  if (args.size() == 3 && args[1] == u"config-read") return ConfigRead(args[2]);
  std::printf("usage: settings_wine_check registry | config-write <file> | config-read <file>\n");
  // Can't be mistaken for a mismatch count: the largest mode has 16 cases with at most 5 failures
  // each, plus 2 single checks.
  return 100;
}
