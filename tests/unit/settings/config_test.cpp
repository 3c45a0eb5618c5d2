/*
 * Runs TConfig, a store of sections, keys and text values, against real files in a temporary
 * folder and against an in-memory file system. Names and values are held encoded on file, so a
 * test either plants raw bytes and reads plain text with ReadString, or calls WriteString and
 * compares the raw bytes. Open has to name a file before a read or write can reach one, and a
 * later Open moves the same object to another file. A write that cannot be made surfaces as
 * IniWriteError from WriteString, not from Open.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/codepage.h"
#include "platform/memory_filesystem.h"
#include "settings/config.h"
#include "unit/settings/temp_dir.h"

namespace setup {
namespace {

using ConfigTest = testing::TempDirTest;

TEST_F(ConfigTest, WithoutOpenReadsEmptyAndWritesNothing) {
  TConfig cfg(SystemFileSystem());
  // The default is a blank so that it differs from the empty result: with no file open the default
  // argument is ignored.
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u" "), u"") << "empty text, not the default";
  cfg.WriteString(u"BaseInfo", u"Channel", u"x");
  cfg.Open(u"");
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u"def"), u"") << "an empty name opens nothing";
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ConfigTest, ReadsShippedFiles) {
  // As a package ships it: encoded names and values (BaseInfo, Channel, MainVersion).
  WriteBytes("User.dat", "[63914579]\r\n7290121=45244625\r\n74906739578=65547A4A64547A4B\r\n");
  TConfig cfg(SystemFileSystem());
  cfg.Open(U16Path("User.dat"));
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u" "), u"abc");
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"MainVersion", u""), u"1.0.0.1");
  // The section name is encoded as spelled, so this lookup does not match [63914579] and falls
  // back to the default.
  EXPECT_EQ(cfg.ReadString(u"baseinfo", u"MainVersion", u"none"), u"none")
      << "names are encoded from their exact characters, so letter case matters";
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"ProductID", u" "), u" ") << "missing key: the default unchanged";
  // This default is the very text stored for Channel, which reads as "abc" above. Coming back as
  // digits, it proves that decoding is applied to stored values and not to the result as a whole.
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"ProductID", u"45244625"), u"45244625") << "the default is never decoded";
}

TEST_F(ConfigTest, WritesEncodedAndReadsBack) {
  TConfig cfg(SystemFileSystem());
  cfg.Open(U16Path("User.dat"));
  cfg.WriteString(u"BaseInfo", u"InstallDateTime", u"2026-12-15 03:04:12");
  cfg.WriteString(u"BaseInfo", u"HardwareID", u"");
  cfg.WriteString(u"BaseInfo", u"Channel", u"\u6E20\u9053\u6D4B\u8BD5");
  // The file does not exist before the first write, which has to create it with its section
  // header. Later keys follow in the order written, each line ending in CR LF.
  EXPECT_EQ(ReadBytes("User.dat"),
            "[63914579]\r\n340743207560556=" + ToUtf8(TConfig::EncodeValue(u"2026-12-15 03:04:12")) +
                "\r\n2955638920=\r\n7290121=66A15FEA2A987AB064\r\n");
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"InstallDateTime", u""), u"2026-12-15 03:04:12");
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"HardwareID", u" "), u"") << "an empty value is stored, not missing";
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u" "), u"\u6E20\u9053\u6D4B\u8BD5");
}

TEST_F(ConfigTest, ReopeningSwitchesFiles) {
  WriteBytes("one.dat", "[63914579]\r\n7290121=0160\r\n");  // Channel = "a"
  TConfig cfg(SystemFileSystem());
  cfg.Open(U16Path("one.dat"));
  cfg.Open(U16Path("one.dat"));
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u""), u"a");
  cfg.Open(U16Path("two.dat"));
  // two.dat was never created: Open still takes the name, and a read then gives the default.
  EXPECT_EQ(cfg.FileName(), U16Path("two.dat"));
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u"none"), u"none");
  // The file is changed behind the object after it has been read once, so text kept from the first
  // Open would give "a" here.
  WriteBytes("one.dat", "[63914579]\r\n7290121=45244625\r\n");
  cfg.Open(U16Path("one.dat"));
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u""), u"abc") << "nothing is cached";
}

TEST_F(ConfigTest, RefusedWriteReachesTheCaller) {
  TConfig cfg(SystemFileSystem());
  // Opening a path in a folder that does not exist must not throw, or the test would end here
  // instead of at the write.
  cfg.Open(U16Path("missing") + u"\\Data\\User.dat");
  EXPECT_THROW(cfg.WriteString(u"BaseInfo", u"HardwareID", u"x"), IniWriteError);
}

// The file is wherever the file system it is given holds it: in memory, the same bytes as on disk,
// and a folder that is not there refuses the write.
TEST(ConfigInMemory, ReadsAndWritesThroughTheFileSystemItIsGiven) {
  SetHostAnsiCodePage(kCodePageGbk);
  MemoryFileSystem files;
  files.AddFile(u"C:\\Program Files\\Ostravin\\Data\\User.dat", "[63914579]\r\n7290121=45244625\r\n");
  TConfig cfg(files);
  // The name differs from the added one in letter case only, and both the read and the write below
  // must reach that same file.
  cfg.Open(u"c:\\program files\\ostravin\\data\\user.dat");
  EXPECT_EQ(cfg.ReadString(u"BaseInfo", u"Channel", u" "), u"abc");
  cfg.WriteString(u"BaseInfo", u"InstallDateTime", u"2026-12-15 03:04:12");
  EXPECT_EQ(*files.ReadFile(u"C:\\Program Files\\Ostravin\\Data\\User.dat"),
            "[63914579]\r\n7290121=45244625\r\n340743207560556=" +
                ToUtf8(TConfig::EncodeValue(u"2026-12-15 03:04:12")) + "\r\n");
  cfg.Open(u"C:\\Program Files\\Ostravin\\Missing\\User.dat");
  EXPECT_THROW(cfg.WriteString(u"BaseInfo", u"HardwareID", u"x"), IniWriteError);
  // The refused write must not leave a newly made folder behind.
  EXPECT_FALSE(files.Find(u"C:\\Program Files\\Ostravin\\Missing"));
}

}  // namespace
}  // namespace setup
