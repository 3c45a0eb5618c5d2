#include "package/file_table.h"

#include <gtest/gtest.h>

#include "platform/codepage.h"
#include "test_package.h"

namespace setup {
namespace {

std::string Gbk(const char16_t* text) { return ToCodePage(kCodePageGbk, text); }

TEST(FileTable, SizesAndLongestInstallNameFromTheTableAlone) {
  SetHostAnsiCodePage(kCodePageGbk);
  const std::string big(5000, 'x');
  const std::string archive = testpkg::BuildArchive(
      {
          {"$InstallDir\\empty", ""},
          {"$InstallDir\\one", "1"},
          {Gbk(u"$InstallDir\\数据\\文件名.txt"), big},  // 15 bytes below the macro, 10 units
          {"$InstallDir\\Data\\a.txt", std::string(4096, 'y')},
          {"$System32\\a-much-longer-name-outside-the-install-folder.dll", "z"},
      },
      "commands");
  const std::string package = testpkg::BuildPackage(archive, 5);
  TMemoryPackageBytes bytes(package.data(), package.size());
  PackageHeader header;
  ASSERT_TRUE(ReadPackageHeader(bytes, header));

  // A small piece size makes the decoder stop inside the stream, not at its end.
  const std::optional<FileTable> table = ReadFileTable(bytes, header, 64);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->sizes, (std::vector<uint32_t>{0, 1, 5000, 4096, 1}));
  EXPECT_EQ(table->longestInstallName, 10u);  // "Data\a.txt" and "数据\文件名.txt" in UTF-16 units
  EXPECT_EQ(DiskBytes(*table, 4096), 0u + 4096 + 8192 + 4096 + 4096);
  EXPECT_EQ(DiskBytes(*table, 0), 0u + 1 + 5000 + 4096 + 1);

  // A stream cut inside the table, and a table larger than the archive, give nothing.
  const std::string cut = testpkg::BuildCutPackage(archive, 5, 20);
  TMemoryPackageBytes cutBytes(cut.data(), cut.size());
  ReadPackageHeader(cutBytes, header);
  EXPECT_FALSE(ReadFileTable(cutBytes, header));
  const std::string tooMany = testpkg::BuildPackage(archive, 1000);
  TMemoryPackageBytes tooManyBytes(tooMany.data(), tooMany.size());
  ReadPackageHeader(tooManyBytes, header);
  EXPECT_FALSE(ReadFileTable(tooManyBytes, header));
}

TEST(FileTable, ClusterRounding) {
  const struct {
    uint64_t size;
    uint32_t cluster;
    uint64_t bytes;
  } cases[] = {
      {0, 4096, 0}, {1, 4096, 4096}, {4096, 4096, 4096}, {4097, 4096, 8192},
      {100, 512, 512}, {0xFFFFFFFFull, 65536, 0x100000000ull}, {100, 0, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(ClusterRounded(c.size, c.cluster), c.bytes) << c.size << " / " << c.cluster;
}

}  // namespace
}  // namespace setup
