// TConfig: the only accessor of the product's encoded settings file ("Data\\User.dat").
//
// Section and key names are stored as digit strings (EncodeName), values as hexadecimal text of
// a chained XOR of their ANSI bytes (EncodeValue). This is a fixed file format shared with the
// installed product and with the settings files shipped in packages.
//
// The file is reached through the file-system seam it is given (IFileSystem::OpenIniFile): the
// profile-string functions on Windows, our INI reader/writer on that seam's files elsewhere. Its
// INI layer's IniWriteError comes from platform/ini_file.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/filesystem.h"
#include "platform/ini_file.h"

namespace setup {

class TConfig {
 public:
  // `files` must outlive the object.
  explicit TConfig(IFileSystem& files) : files_(files) {}
  // Opens `fileName` of the file system given (creating the accessor touches no file).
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
  IFileSystem& files_;
  std::unique_ptr<IIniFile> pIni;
  std::u16string sFileName;
};

}  // namespace setup
