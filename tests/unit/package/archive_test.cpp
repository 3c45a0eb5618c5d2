#include <gtest/gtest.h>

#include <cstring>

#include "package/archive.h"
#include "test_package.h"

namespace setup {
namespace {

TEST(CheckArchive, RefusesEveryRecordThatLeavesTheArchive) {
  using setup::testpkg::BuildArchive;
  using setup::testpkg::PatchRecord;
  const std::string good = BuildArchive({{"$InstallDir\\a", "AAAA"}, {"$InstallDir\\b", "BB"}}, "cmd\r\n");
  const uint32_t huge = 0xFFFFFFFFu;
  const uint32_t six = 6;
  struct Case {
    const char* what;
    std::string archive;
    uint32_t fileCount;
    ArchiveFault fault;
  };
  std::vector<Case> cases = {
      {"well formed", good, 2, ArchiveFault::None},
      {"no files", good, 0, ArchiveFault::NoFiles},
      {"table beyond the end", good, 3, ArchiveFault::TableBeyondEnd},
      {"count times 276 past 32 bits", good, 0x01000000, ArchiveFault::TableBeyondEnd},
      {"empty archive", "", 1, ArchiveFault::TableBeyondEnd},
  };
  {
    std::string a = good;
    PatchRecord(a, 1, 260, &huge, 4);
    cases.push_back({"offset past the end", a, 2, ArchiveFault::DataBeyondEnd});
  }
  {
    std::string a = good;
    PatchRecord(a, 0, 264, &huge, 4);
    cases.push_back({"size past the end", a, 2, ArchiveFault::DataBeyondEnd});
  }
  {
    std::string a = good;
    PatchRecord(a, 1, 260, &six, 4);
    PatchRecord(a, 1, 264, &huge, 4);
    cases.push_back({"offset plus size wraps in 32 bits", a, 2, ArchiveFault::DataBeyondEnd});
  }
  {
    std::string a = good;
    const uint32_t lastByte = static_cast<uint32_t>(a.size() - 2 * 276 - 4);
    PatchRecord(a, 1, 264, &lastByte, 4);
    cases.push_back({"data ends at the last byte", a, 2, ArchiveFault::None});
    const uint32_t onePast = lastByte + 1;
    PatchRecord(a, 1, 264, &onePast, 4);
    cases.push_back({"data one byte past the end", a, 2, ArchiveFault::DataBeyondEnd});
  }
  {
    std::string a = good;
    const std::string full(260, 'x');
    PatchRecord(a, 0, 0, full.data(), full.size());
    cases.push_back({"name without NUL", a, 2, ArchiveFault::NameNotTerminated});
  }
  {
    std::string a = good;
    PatchRecord(a, 1, 0, "plain.txt", 10);
    cases.push_back({"name without backslash", a, 2, ArchiveFault::NameWithoutBackslash});
  }
  for (const auto& c : cases)
    EXPECT_EQ(CheckArchive(reinterpret_cast<const uint8_t*>(c.archive.data()), c.archive.size(), c.fileCount).fault,
              c.fault)
        << c.what;
}

}  // namespace
}  // namespace setup
