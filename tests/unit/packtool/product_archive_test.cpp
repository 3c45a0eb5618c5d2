// packtool build reads the product as the encoder goes (ProductArchive): the same archive bytes
// at every read size, the same package bytes as the whole-archive writer, and a refusal when a
// file changes between the scan and its read.
#include "product_archive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "build_command.h"
#include "file_io.h"
#include "package_writer.h"
#include "product_scan.h"
#include "tool_error.h"

namespace packtool {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Bytes that LZMA cannot shrink much, so that the encoder's window moves over them.
std::string Noise(size_t size, uint32_t seed) {
  std::string s(size, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// The writer that held the whole archive in memory: every file read whole, laid out, encoded.
Bytes WholeArchive(const std::vector<ProductFile>& found, const Bytes& commands) {
  std::vector<ArchiveFile> files;
  for (const ProductFile& f : found) files.push_back({f.name, ReadWholeFile(f.source), f.lastWriteTime});
  return BuildArchive(files, commands);
}

class ProductArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("product_archive_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    // A golden folder: empty files first and last in their folder, a file much larger than any
    // read, names in two macro folders, and a command list.
    product_ = dir_ / "product";
    WriteFile(product_ / "InstallDir" / "0-empty.dat", "");
    WriteFile(product_ / "InstallDir" / "big.bin", Noise(300000, 7));
    WriteFile(product_ / "InstallDir" / "Data" / "skin.ini", std::string(5000, 's'));
    WriteFile(product_ / "InstallDir" / "z-empty.dat", "");
    WriteFile(product_ / "Windows" / "x.dll", Noise(1000, 9));
    commands_ = dir_ / "commands.txt";
    WriteFile(commands_, "WinExec|$InstallDir\\big.bin\r\n");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_, product_, commands_;
};

TEST_F(ProductArchiveTest, GivesTheWholeArchiveAtEveryReadSize) {
  const std::vector<ProductFile> found = ScanProduct(product_, {});
  const Bytes commands = ReadWholeFile(commands_);
  const Bytes expected = WholeArchive(found, commands);
  // Reads that end inside the table, inside a file, on a file's end and inside the commands.
  for (const size_t capacity : {size_t{1}, size_t{7}, size_t{263}, size_t{4096}, expected.size() + 100}) {
    ProductArchive archive(found, commands);
    ASSERT_EQ(archive.Size(), expected.size());
    Bytes got;
    std::vector<uint8_t> buffer(capacity);
    for (;;) {
      const size_t n = archive.Read(buffer.data(), capacity);
      got.insert(got.end(), buffer.begin(), buffer.begin() + n);
      if (n < capacity) break;  // fewer than asked only at the end
    }
    EXPECT_EQ(archive.Read(buffer.data(), capacity), 0u) << "capacity " << capacity;
    EXPECT_TRUE(got == expected) << "capacity " << capacity;
  }
}

// packtool build's package is byte for byte the one of the whole-archive writer, for the example
// product and the golden folder, with the default dictionary and with one so small that the
// encoder reads its input in many pieces.
TEST_F(ProductArchiveTest, BuildsTheSamePackageAsTheWholeArchiveWriter) {
  struct Case {
    fs::path product, commands;
  };
  const Case cases[] = {{EXAMPLE_PRODUCT_DIR, EXAMPLE_COMMANDS}, {product_, commands_}};
  for (const Case& c : cases) {
    for (const uint32_t dictionarySize : {kDefaultDictionarySize, uint32_t{1} << 12}) {
      BuildOptions options;
      options.productDir = c.product;
      options.commandsFile = c.commands;
      options.version = "2.5.1";
      options.dictionarySize = dictionarySize;
      const std::vector<ProductFile> found = ScanProduct(c.product, {});
      EncodeOptions encode;
      encode.dictionarySize = dictionarySize;
      const Bytes old = AssemblePackage(EncodeLzmaAlone(WholeArchive(found, ReadWholeFile(c.commands)), encode),
                                        "2.5.1", static_cast<uint32_t>(found.size()));
      EXPECT_TRUE(BuildPackage(options) == old) << c.product << " dictionary " << dictionarySize;
    }
  }
}

// A file that shrinks or grows after the scan would no longer match the record already made for
// it: the build stops, as for an unreadable file, and no package is written.
TEST_F(ProductArchiveTest, RefusesAFileThatChangedAfterTheScan) {
  struct Case {
    const char* what;
    std::string content;
  };
  const Case cases[] = {{"shrank", std::string(4999, 's')}, {"grew", std::string(5001, 's')},
                        {"emptied", ""}};
  for (const Case& c : cases) {
    const std::vector<ProductFile> found = ScanProduct(product_, {});
    WriteFile(product_ / "InstallDir" / "Data" / "skin.ini", c.content);
    ProductArchive archive(found, {});
    std::vector<uint8_t> buffer(1 << 16);
    try {
      while (archive.Read(buffer.data(), buffer.size()) == buffer.size()) {
      }
      ADD_FAILURE() << c.what << ": read to the end";
    } catch (const ToolError& e) {
      EXPECT_EQ(e.code(), kExitUnreadable) << c.what;
      EXPECT_NE(std::string(e.what()).find("changed while being packed"), std::string::npos) << e.what();
    }
    WriteFile(product_ / "InstallDir" / "Data" / "skin.ini", std::string(5000, 's'));
  }

  // Through the encoder, the source's error comes out as it was thrown.
  const std::vector<ProductFile> found = ScanProduct(product_, {});
  fs::remove(product_ / "InstallDir" / "big.bin");
  ProductArchive archive(found, {});
  try {
    EncodeLzmaAlone(archive, {});
    ADD_FAILURE() << "encoded without big.bin";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.code(), kExitUnreadable);
    EXPECT_NE(std::string(e.what()).find("cannot open"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace packtool
