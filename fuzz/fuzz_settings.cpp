// The settings file: the INI reader on any file content, the value codec on every value it finds,
// and a write that must read back. Input: the bytes of the settings file.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/codepage.h"
#include "settings/config.h"

namespace {

// One scratch file per process, rewritten for each input.
const std::string& ScratchFile() {
  static const std::string path = [] {
    char name[] = "/tmp/fuzz_settings_XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool codePageSet = (setup::SetHostAnsiCodePage(setup::kCodePageGbk), true);
  (void)codePageSet;
  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);

  const std::u16string fileName = setup::FromUtf8(ScratchFile());
  const std::unique_ptr<setup::IIniFile> ini = setup::CreateIniFile(fileName);
  for (const std::u16string& section : ini->ReadSections())
    for (const std::u16string& key : ini->ReadSectionKeys(section))
      setup::TConfig::DecodeValue(ini->ReadString(section, key, u" "));

  setup::TConfig config;
  config.Open(fileName);
  config.ReadString(u"BaseInfo", u"Channel", u" ");
  // What is written reads back, whatever the file held before.
  config.WriteString(u"BaseInfo", u"MainVersion", u"2.5.1");
  if (config.ReadString(u"BaseInfo", u"MainVersion", u" ") != u"2.5.1") std::abort();
  return 0;
}
