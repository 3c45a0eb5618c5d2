// The settings file: the INI reader on any file content, the value codec on every value it finds,
// and a write that must read back. Input: the bytes of the settings file, held by the in-memory
// file system (the INI layer reads and writes it through that seam, as it does any file's).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "platform/memory_filesystem.h"
#include "settings/config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool codePageSet = (setup::SetHostAnsiCodePage(setup::kCodePageGbk), true);
  (void)codePageSet;
  const std::u16string fileName = u"C:\\Ostravin\\Data\\User.dat";
  setup::MemoryFileSystem files;
  files.AddFile(fileName, std::string(reinterpret_cast<const char*>(data), size));

  const std::unique_ptr<setup::IIniFile> ini = files.OpenIniFile(fileName);
  for (const std::u16string& section : ini->ReadSections())
    for (const std::u16string& key : ini->ReadSectionKeys(section))
      setup::TConfig::DecodeValue(ini->ReadString(section, key, u" "));

  setup::TConfig config(files);
  config.Open(fileName);
  config.ReadString(u"BaseInfo", u"Channel", u" ");
  // What is written reads back, whatever the file held before.
  config.WriteString(u"BaseInfo", u"MainVersion", u"2.5.1");
  if (config.ReadString(u"BaseInfo", u"MainVersion", u" ") != u"2.5.1") std::abort();
  return 0;
}
