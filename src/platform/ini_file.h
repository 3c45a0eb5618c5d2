// Profile-string access to one INI file, the layer below the product's settings file (TConfig).
//
// An accessor comes from the file-system seam (IFileSystem::OpenIniFile), so the settings file
// lives wherever the other files of the run live: on Windows the profile-string functions on the
// real file (the format the product reads), elsewhere our own reader/writer with the same rules,
// which reads and writes the whole file through the seam's ReadFile and SaveToFile (a host
// folder, a test's fake, the in-memory file system of packtool's plan).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace setup {

class IFileSystem;

// Raised by the INI layer when the file system refuses a write ("Unable to write to <file>").
class IniWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One section of the file as the profile functions see it: its name, then each key (first
// spelling) with the value ReadString returns for it.
struct IniSectionEntries {
  std::u16string name;
  std::vector<std::pair<std::u16string, std::u16string>> entries;
};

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
  // Every section of ReadSections with its keys and values, as those calls and ReadString give
  // them. This default makes those calls; a reader that holds the whole text answers in one pass,
  // in time linear in the file's size.
  virtual std::vector<IniSectionEntries> ReadAll();
};

// Our reader/writer with the profile functions' rules for the file `path` of `files`: each call
// reads the whole file with files.ReadFile (a file that cannot be read counts as empty) and each
// write stores it whole with files.SaveToFile. Creating it touches no file. `files` must outlive
// the accessor.
std::unique_ptr<IIniFile> OpenTextIniFile(IFileSystem& files, const std::u16string& path);

}  // namespace setup
