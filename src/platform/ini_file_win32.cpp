// The INI layer of the Windows file system: the profile-string functions. Files without a UTF-16
// byte-order mark are read and written in the system ANSI code page.
#include "platform/ini_file_win32.h"

#include <windows.h>

#include <vector>

#include "platform/codepage.h"
#include "platform/text.h"

namespace setup {
namespace {

// TIniFile's buffer: 2048 UTF-16 units, so at most 2047 characters come back.
constexpr DWORD kValueBuffer = 2048;

// Stands for "no such key": a line break cannot be part of a value read from the file, and the
// text ends in a character that is not a blank.
constexpr wchar_t kAbsentSentinel[] = L"<\n absent \n>";

// Splits a list of NUL-terminated names ending with an empty name.
std::vector<std::u16string> SplitNames(const std::vector<wchar_t>& buf, DWORD length) {
  std::vector<std::u16string> names;
  const wchar_t* p = buf.data();
  const wchar_t* end = buf.data() + length;
  while (p < end && *p) {
    std::u16string name = FromW(p);
    p += name.size() + 1;
    // A repeated section is listed once: only its first occurrence is read.
    bool seen = false;
    for (const auto& n : names) seen = seen || SameTextIgnoreCase(n, name);
    if (!seen) names.push_back(std::move(name));
  }
  return names;
}

class Win32IniFile final : public IIniFile {
 public:
  explicit Win32IniFile(std::u16string fileName) : fileName_(std::move(fileName)) {}

  std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                            const std::u16string& def) override {
    // The profile functions do not hand the default back unchanged: Windows strips its trailing
    // blanks (a default of one blank comes back empty); wine strips all but a first one, and
    // enclosing quotes. So the call gets a default that no stored value can be (a value ends at
    // its line break), and the caller's default replaces it here, exactly as passed.
    wchar_t buf[kValueBuffer];
    const DWORD n = ::GetPrivateProfileStringW(W(section), W(key), kAbsentSentinel, buf, kValueBuffer, W(fileName_));
    const std::u16string value(reinterpret_cast<const char16_t*>(buf), n);
    return value == reinterpret_cast<const char16_t*>(kAbsentSentinel) ? def : value;
  }

  void WriteString(const std::u16string& section, const std::u16string& key, const std::u16string& value) override {
    if (!::WritePrivateProfileStringW(W(section), W(key), W(value), W(fileName_))) {
      throw IniWriteError("Unable to write to " + ToUtf8(fileName_));
    }
  }

  std::vector<std::u16string> ReadSections() override {
    return ReadList([&](wchar_t* buf, DWORD size) {
      return ::GetPrivateProfileSectionNamesW(buf, size, W(fileName_));
    });
  }

  std::vector<std::u16string> ReadSectionKeys(const std::u16string& section) override {
    return ReadList([&](wchar_t* buf, DWORD size) {
      return ::GetPrivateProfileStringW(W(section), nullptr, L"", buf, size, W(fileName_));
    });
  }

 private:
  // The list calls return size - 2 when the buffer was too small: grow and retry.
  template <typename Call>
  static std::vector<std::u16string> ReadList(Call call) {
    for (DWORD size = 4096;; size *= 4) {
      std::vector<wchar_t> buf(size, L'\0');
      const DWORD n = call(buf.data(), size);
      if (n + 2 < size || size >= (1u << 24)) return SplitNames(buf, n);
    }
  }

  std::u16string fileName_;
};

}  // namespace

std::unique_ptr<IIniFile> OpenProfileIniFile(const std::u16string& fileName) {
  return std::make_unique<Win32IniFile>(fileName);
}

}  // namespace setup
