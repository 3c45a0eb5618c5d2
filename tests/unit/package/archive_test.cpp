/*
 * Checks the archive's table of fixed 276-byte file records and the rules a table must meet before
 * its contents are used. One test pins the byte layout that the record encoder writes and the
 * decoder reads back. The others build a small well-formed archive, overwrite fields of one record
 * in a copy of it, and compare the fault CheckArchive reports with the one expected for that row.
 * The name rule is also tested directly through NameStaysInside, on plain strings without an
 * archive.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "package/archive.h"
#include "test_package.h"

namespace setup {
namespace {

using testpkg::BuildArchive;
using testpkg::PatchRecord;

TEST(FileRecordCodec, WritesEachFieldLittleEndianAtItsOffset) {
  FileRecord record = {};
  // Copies 13 characters without a NUL; the zeroed record supplies the terminator at index 13.
  std::memcpy(record.Name, "$InstallDir\\a", 13);
  record.Name[259] = 'z';  // the whole field is carried, bytes after the NUL included
  record.DataOffset = 0x04030201u;
  record.DataSize = 0x14131211u;
  record.LastWriteTime = 0x2827262524232221ull;
  uint8_t bytes[kFileRecordSize];
  // The filler differs from the zeros in the expected bytes, so a byte the encoder leaves
  // unwritten fails the comparison.
  std::memset(bytes, 0xEE, sizeof bytes);
  EncodeFileRecord(record, bytes);

  uint8_t expected[kFileRecordSize] = {};
  std::memcpy(expected, "$InstallDir\\a", 13);
  expected[259] = 'z';
  // The three numbers follow the 260-byte name: 4 + 4 + 8 = 16 bytes, which completes the 276.
  // Each byte value is distinct, so a swapped field or byte order shows up.
  const uint8_t tail[] = {0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14,
                          0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
  std::memcpy(expected + 260, tail, sizeof tail);
  EXPECT_EQ(std::memcmp(bytes, expected, kFileRecordSize), 0);

  const FileRecord back = DecodeFileRecord(bytes);
  EXPECT_EQ(std::memcmp(back.Name, record.Name, kFileRecordNameSize), 0);
  EXPECT_EQ(back.DataOffset, record.DataOffset);
  EXPECT_EQ(back.DataSize, record.DataSize);
  EXPECT_EQ(back.LastWriteTime, record.LastWriteTime);
  // The name ends at the first NUL, so the 'z' at index 259 is carried in the field but is not
  // part of the name.
  EXPECT_EQ(RecordName(back), "$InstallDir\\a");
}

TEST(CheckArchive, RefusesEveryRecordThatLeavesTheArchive) {
  const std::string good = BuildArchive({{"$InstallDir\\a", "AAAA"}, {"$InstallDir\\b", "BB"}}, "cmd\r\n");
  // The largest 32-bit value, used as an offset or size that no archive this small can hold.
  const uint32_t huge = 0xFFFFFFFFu;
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
  // Works on a copy, so each row starts from the well-formed archive and differs from it in one
  // record.
  const auto patched = [&](uint32_t index, const std::function<void(FileRecord&)>& change) {
    std::string a = good;
    PatchRecord(a, index, change);
    return a;
  };
  cases.push_back({"offset past the end", patched(1, [&](FileRecord& r) { r.DataOffset = huge; }), 2,
                   ArchiveFault::DataBeyondEnd});
  cases.push_back({"size past the end", patched(0, [&](FileRecord& r) { r.DataSize = huge; }), 2,
                   ArchiveFault::DataBeyondEnd});
  // 6 + 0xFFFFFFFF is 0x100000005; cut to 32 bits it would be 5, which lies inside the 11-byte
  // data area and would pass. Offset 6 is also out of table order, as record 1 belongs at 4, so
  // this row also requires the range fault to win over the order fault.
  cases.push_back({"offset plus size wraps in 32 bits", patched(1, [&](FileRecord& r) {
                     r.DataOffset = 6;
                     r.DataSize = huge;
                   }),
                   2, ArchiveFault::DataBeyondEnd});
  {
    // What remains after two records and the 4 bytes of "AAAA": 563 - 552 - 4 = 7, that is "BB"
    // and the 5 command bytes. Record 1 starts at 4, so size 7 ends exactly at the end of the
    // archive and size 8 is one too many.
    const uint32_t lastByte = static_cast<uint32_t>(good.size() - 2 * 276 - 4);
    cases.push_back({"data ends at the last byte", patched(1, [&](FileRecord& r) { r.DataSize = lastByte; }), 2,
                     ArchiveFault::None});
    cases.push_back({"data one byte past the end", patched(1, [&](FileRecord& r) { r.DataSize = lastByte + 1; }), 2,
                     ArchiveFault::DataBeyondEnd});
  }
  // Fills all 260 bytes, leaving no terminator anywhere in the field.
  cases.push_back({"name without NUL", patched(0, [](FileRecord& r) { std::memset(r.Name, 'x', sizeof r.Name); }), 2,
                   ArchiveFault::NameNotTerminated});
  cases.push_back({"name without backslash", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "plain.txt"); }), 2,
                   ArchiveFault::NameWithoutBackslash});
  cases.push_back({"name climbing out", patched(1, [](FileRecord& r) { std::strcpy(r.Name, "$InstallDir\\..\\x"); }),
                   2, ArchiveFault::NameLeavesItsFolder});
  for (const auto& c : cases)
    EXPECT_EQ(CheckArchive(reinterpret_cast<const uint8_t*>(c.archive.data()), c.archive.size(), c.fileCount).fault,
              c.fault)
        << c.what;
}

TEST(NameStaysInside, RefusesDrivesStreamsAndParentComponents) {
  // A component made up of dots and blanks is refused unless it is a single ".", while dots beside
  // other characters are ordinary. A colon is refused both in the first component and in later
  // ones.
  const struct {
    const char* name;
    bool inside;
  } cases[] = {
      {"$InstallDir\\Data\\a.dat", true},
      {"$InstallDir\\a\\.\\b.txt", true},   // "." stays where it is
      {"$InstallDir\\a..b\\c.txt", true},     // dots inside a name
      {"$InstallDir\\.hidden", true},
      {"$InstallDir\\..\\..\\x", false},
      {"..\\x", false},
      {"$InstallDir\\a/../../x", false},        // Windows also splits at "/"
      {"$InstallDir\\...", false},
      {"$InstallDir\\.. ", false},              // trailing blanks are dropped by Windows
      {"$InstallDir\\. .\\x", false},
      {"$InstallDir\\..", false},
      {"C:\\Tools\\x.exe", false},             // a drive
      {"$InstallDir\\a.txt:stream", false},
      {"$InstallDir\\C:x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NameStaysInside(c.name), c.inside) << c.name;
}

TEST(CheckArchive, ContentsLieInTableOrderWithoutGaps) {
  // Data area: "AAAA" "" "BB", then the commands "cmd" (9 bytes in all).
  const std::string good = BuildArchive({{"$InstallDir\\a", "AAAA"}, {"$InstallDir\\e", ""}, {"$InstallDir\\b", "BB"}},
                                        "cmd");
  // Each row gives one record a new offset and size that still fit in the 9 data bytes, so order
  // is the only rule it can break. A record must start where the one before it ends: after "AAAA"
  // that is 4, for the empty record as well. The last row ends at 4 + 5 = 9 and passes, because
  // the check has no separate start of the commands to compare with.
  struct Case {
    const char* what;
    uint32_t record;
    uint32_t offset;
    uint32_t size;
    ArchiveFault fault;
    uint64_t expected;  // the offset the check names for DataOutOfOrder
  } const cases[] = {
      {"as written", 2, 4, 2, ArchiveFault::None, 0},
      {"first record not at 0", 0, 1, 3, ArchiveFault::DataOutOfOrder, 0},
      {"gap before the last record", 2, 5, 2, ArchiveFault::DataOutOfOrder, 4},
      {"last record overlaps the first", 2, 3, 2, ArchiveFault::DataOutOfOrder, 4},
      {"empty record off its place", 1, 0, 0, ArchiveFault::DataOutOfOrder, 4},
      {"last record takes the commands too", 2, 4, 5, ArchiveFault::None, 0},
  };
  for (const auto& c : cases) {
    std::string a = good;
    PatchRecord(a, c.record, [&](FileRecord& r) {
      r.DataOffset = c.offset;
      r.DataSize = c.size;
    });
    const ArchiveCheck check = CheckArchive(reinterpret_cast<const uint8_t*>(a.data()), a.size(), 3);
    EXPECT_EQ(check.fault, c.fault) << c.what;
    // The record index and expected offset are compared for failing rows only; the 0 in the
    // passing rows is unused.
    if (!check.ok()) {
      EXPECT_EQ(check.record, c.record) << c.what;
      EXPECT_EQ(check.expectedOffset, c.expected) << c.what;
    }
  }
}

}  // namespace
}  // namespace setup
