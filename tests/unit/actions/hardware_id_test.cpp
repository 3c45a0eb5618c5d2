/*
 * Checks how ReadHardwareId builds one text from two exports of a library. The path must exist in
 * the fake file system before the library is loaded; then the UUID export is called, then the
 * hard-disk one, and the two texts are joined by "-". The fakes record loads, calls and frees,
 * which shows where a failing read stopped.
 */
#include "actions/hardware_id.h"

#include "action_fakes.h"

namespace setup::testing {
namespace {

TEST(HardwareId, Outcomes) {
  SetHostAnsiCodePage(kCodePageGbk);
  const std::u16string path = u"C:\\Soft\\Tavicore.dll";
  const struct {
    bool fileExists;
    bool loads;
    // Export names with the text each returns; a name left out plays a missing export, which then
    // does not show up in `calls`.
    HostLibraries::Exports exports;
    HardwareIdStatus status;
    // The long UUID row gives 79 characters, the dash and "h": 81 in all. The limit applies to
    // each text before joining.
    std::u16string id;
    std::vector<std::string> calls;
    const char* why;
  } cases[] = {
      {true, true, {{"getVireoUUID", "U-1"}, {"gethardid", "H-2"}}, HardwareIdStatus::Found, u"U-1-H-2",
       {"getVireoUUID", "gethardid"}, "UUID first"},
      {true, true, {{"getVireoUUID", ""}, {"gethardid", "H-2"}}, HardwareIdStatus::Incomplete, u"",
       {"getVireoUUID", "gethardid"}, "empty UUID"},
      {true, true, {{"getVireoUUID", "U-1"}}, HardwareIdStatus::Incomplete, u"", {"getVireoUUID"}, "missing export"},
      {true, true, {{"getVireoUUID", std::string(100, 'u')}, {"gethardid", "h"}}, HardwareIdStatus::Found,
       std::u16string(79, u'u') + u"-h", {"getVireoUUID", "gethardid"}, "at most 79 characters per text"},
      {true, false, {}, HardwareIdStatus::LoadFailed, u"", {}, "library does not load"},
      {false, true, {{"getVireoUUID", "U"}, {"gethardid", "H"}}, HardwareIdStatus::NoLibrary, u"", {}, "no file"},
  };
  for (const auto& c : cases) {
    // New fakes for each row, so `calls` and `freed` count a single read.
    FakeFileSystem files;
    if (c.fileExists) files.files.insert(path);
    HostLibraries libraries;
    // Set independently of the file: in the last row the library could load, yet no call is made
    // because the file check comes first.
    if (c.loads) libraries.libraries[path] = c.exports;
    const auto result = ReadHardwareId(path, files, libraries);
    EXPECT_EQ(result.status, c.status) << c.why;
    EXPECT_EQ(result.idText, c.id) << c.why;
    EXPECT_EQ(libraries.calls, c.calls) << c.why;
    // A loaded library is freed exactly once, also when the result is Incomplete.
    EXPECT_EQ(libraries.freed, c.loads && c.fileExists ? 1 : 0) << c.why;
    EXPECT_EQ(result.loadError.code, c.status == HardwareIdStatus::LoadFailed ? kErrorModNotFound : kErrorSuccess)
        << c.why << ": the loader's reason";
  }
}

// The loader gets the wide path itself: a folder name that code page 936 cannot write (Hangul)
// would reach an ANSI loader as "?" and never load.
TEST(HardwareId, LoadsTheWidePathUnchanged) {
  SetHostAnsiCodePage(kCodePageGbk);
  const std::u16string path = u"C:\\\uD55C\uAE00 Soft\\Tavicore.dll";
  FakeFileSystem files;
  files.files.insert(path);
  HostLibraries libraries;
  libraries.libraries[path] = {{"getVireoUUID", "U"}, {"gethardid", "H"}};
  const auto result = ReadHardwareId(path, files, libraries);
  EXPECT_EQ(libraries.loads, std::vector<std::u16string>{path});
  EXPECT_EQ(result.status, HardwareIdStatus::Found);
}

}  // namespace
}  // namespace setup::testing
