// TConfig: the only accessor of the product's encoded settings file ("Data\\User.dat").
//
// Section and key names are stored as digit strings (EncodeName), values as hexadecimal text of
// a chained XOR of their ANSI bytes (EncodeValue). This is a fixed file format shared with the
// installed product and with the settings files shipped in packages.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace setup {

// Raised by the INI layer when the file system refuses a write ("Unable to write to <file>").
class IniWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Profile-string access to one INI file: the Windows profile functions on Windows, our own
// reader/writer with the same rules on the host.
class IIniFile {
 public:
  virtual ~IIniFile() = default;
  // At most 2047 characters come back; `def` when the section or key is missing.
  virtual std::u16string ReadString(const std::u16string& section, const std::u16string& key,
                                    const std::u16string& def) = 0;
  // Creates the file if needed (its folder must exist); throws IniWriteError on a refused write.
  virtual void WriteString(const std::u16string& section, const std::u16string& key,
                           const std::u16string& value) = 0;
  // Section names in file order (each once); empty when the file is missing.
  virtual std::vector<std::u16string> ReadSections() = 0;
  // Key names of a section in file order (each once); empty when the section is missing.
  virtual std::vector<std::u16string> ReadSectionKeys(const std::u16string& section) = 0;
};

// Creates the INI accessor for a file name (creation does not touch the disk).
std::unique_ptr<IIniFile> CreateIniFile(const std::u16string& fileName);

class TConfig {
 public:
  TConfig() = default;
  void Open(const std::u16string& fileName);
  // Decoded value; `def` when the key is missing; empty text when no file is open.
  std::u16string ReadString(const std::u16string& section, const std::u16string& key, const std::u16string& def);
  // Stores the encoded value; nothing when no file is open. IniWriteError reaches the caller.
  void WriteString(const std::u16string& section, const std::u16string& key, const std::u16string& value);
  const std::u16string& FileName() const { return sFileName; }

  static std::u16string EncodeName(std::u16string_view text);
  static std::u16string EncodeValue(std::u16string_view text);
  static std::u16string DecodeValue(std::u16string_view text);

 private:
  std::unique_ptr<IIniFile> pIni;
  std::u16string sFileName;
};

}  // namespace setup
