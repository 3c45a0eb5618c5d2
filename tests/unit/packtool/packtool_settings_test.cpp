/*
 * Runs the settings command inside the test process, on files in a temporary folder, and checks
 * its exit code, its output and the bytes it stores. The tests go through Run, which completes the
 * arguments, collects the output and turns a ToolError into its exit code, so success and refusal
 * are compared in the same way. Expected files are mostly built with TConfig's own encoders, with
 * a few stored digits written out to pin the format. The host code page is shared by the whole
 * process, so it is put back after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "settings/config.h"
#include "settings_command.h"
#include "tool_error.h"
#include "unit/settings/temp_dir.h"

namespace packtool {
namespace {

struct Outcome {
  int code;
  std::string out;
};

class PackToolSettingsTest : public setup::testing::TempDirTest {
 protected:
  void TearDown() override {
    // A run with --codepage may leave another code page behind, which would change how later tests
    // encode their text.
    setup::SetHostAnsiCodePage(setup::kCodePageGbk);
    TempDirTest::TearDown();
  }

  // Runs "packtool settings <args...>"; "@" in an argument stands for the temp folder.
  Outcome Run(std::vector<std::string> args) {
    args.insert(args.begin(), "settings");
    std::vector<char*> argv;
    for (auto& a : args) {
      // Just the first "@" of an argument is replaced. This comes before data() is taken, since a
      // longer string may move its characters.
      if (const size_t at = a.find('@'); at != std::string::npos) a.replace(at, 1, dir_.string());
      argv.push_back(a.data());
    }
    // The command prints to a stream it is given, so a temporary file can stand in for standard
    // output.
    std::FILE* out = std::tmpfile();
    Outcome outcome{};
    try {
      outcome.code = RunSettingsCommand(static_cast<int>(argv.size()), argv.data(), out);
    } catch (const ToolError& e) {
      outcome.code = e.code();
    }
    // Goes back to the start, and is also the repositioning that C requires between writing to a
    // stream and reading from it.
    std::rewind(out);
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) outcome.out.append(buf, n);
    std::fclose(out);
    return outcome;
  }
};

TEST_F(PackToolSettingsTest, SetGetAndDumpThroughTheSettingsCodec) {
  ASSERT_EQ(Run({"set", "@/Product/Data/User.dat", "BaseInfo", "Channel", "渠道-测试"}).code, kExitOk)
      << "creates the file and its folders";
  ASSERT_EQ(Run({"set", "@/Product/Data/User.dat", "BaseInfo", "MainVersion", "1.0.0.1"}).code, kExitOk);
  // Without "--" the value -1 would be taken for an option, as a case of the next test shows.
  ASSERT_EQ(Run({"set", "@/Product/Data/User.dat", "Extra", "Flag", "--", "-1"}).code, kExitOk);
  // The whole file is compared, so the order of sections and keys counts as well. Section names,
  // key names and values are all stored encoded.
  EXPECT_EQ(ReadBytes("Product/Data/User.dat"),
            "[63914579]\r\n7290121=" + setup::ToUtf8(setup::TConfig::EncodeValue(u"渠道-测试")) +
                "\r\n74906739578=65547A4A64547A4B\r\n[" + setup::ToUtf8(setup::TConfig::EncodeName(u"Extra")) +
                "]\r\n" + setup::ToUtf8(setup::TConfig::EncodeName(u"Flag")) + "=" +
                setup::ToUtf8(setup::TConfig::EncodeValue(u"-1")) + "\r\n");

  // These cases read the file written above and leave it unchanged. Names are stored as digits,
  // and dump can show a name in clear only if it knows it already or is given it on the command
  // line, as the two dumps of the same file show.
  const struct {
    std::vector<std::string> args;
    int code;
    std::string out;
    const char* why;
  } cases[] = {
      {{"get", "@/Product/Data/User.dat", "BaseInfo", "Channel"}, kExitOk, "渠道-测试\n", "decoded, as UTF-8"},
      {{"get", "@/Product/Data/User.dat", "BaseInfo", "ProductID"}, kExitSettingMissing, "", "missing key"},
      {{"get", "@/none.dat", "BaseInfo", "Channel"}, kExitSettingMissing, "", "missing file"},
      {{"dump", "@/Product/Data/User.dat"},
       kExitOk,
       "[BaseInfo]\nChannel=渠道-测试\nMainVersion=1.0.0.1\n[" + setup::ToUtf8(setup::TConfig::EncodeName(u"Extra")) +
           "]\n" + setup::ToUtf8(setup::TConfig::EncodeName(u"Flag")) + "=-1\n",
       "unknown names as their stored digits"},
      {{"dump", "@/Product/Data/User.dat", "Extra", "Flag"},
       kExitOk,
       "[BaseInfo]\nChannel=渠道-测试\nMainVersion=1.0.0.1\n[Extra]\nFlag=-1\n",
       "names given on the command line are recognised"},
      {{"dump", "@/none.dat"}, kExitUnreadable, "", "dump of a missing file"},
  };
  for (const auto& c : cases) {
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.code, c.code) << c.why;
    EXPECT_EQ(o.out, c.out) << c.why;
  }
}

TEST_F(PackToolSettingsTest, RefusesWhatCouldNotBeReadBack) {
  // A value of n bytes takes 2n + 2 digits: 1022 bytes make 2046 and fit, 1023 make 2048 and do
  // not. 1021 letters and one double-byte character are 1023 bytes, hence refused. The order
  // matters for the last case: it needs a.dat to exist as a file, and the first case creates it.
  const struct {
    std::vector<std::string> args;
    int code;
    const char* why;
  } cases[] = {
      {{"set", "@/a.dat", "S", "K", std::string(1022, 'x')}, kExitOk, "1022 bytes: 2046 digits still read back"},
      {{"set", "@/a.dat", "S", "K", std::string(1023, 'x')}, kExitUsage, "1023 bytes: 2048 digits would be cut"},
      {{"set", "@/a.dat", "S", "K", std::string(1021, 'x') + "中"}, kExitUsage, "double-byte text counts in bytes"},
      {{"set", "@/a.dat", "S", "K", "😀"}, kExitUsage, "no such character in code page 936"},
      {{"set", "@/a.dat", "", "K", "v"}, kExitUsage, "empty section name"},
      {{"set", "@/a.dat", "S", "K"}, kExitUsage, "value missing"},
      {{"set", "@/a.dat", "S", "K", "-1"}, kExitUsage, "a value that looks like an option needs --"},
      {{"--codepage", "1", "get", "@/a.dat", "S", "K"}, kExitUsage, "unsupported code page"},
      {{"remove", "@/a.dat"}, kExitUsage, "unknown command"},
      {{"set", "@/a.dat/inside.dat", "S", "K", "v"}, kExitUnwritable, "a file where the folder should be"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Run(c.args).code, c.code) << c.why;
  }
}

TEST_F(PackToolSettingsTest, DumpsALargeFileInTimeLinearInItsSize) {
  // Some 3 MB: 500 sections of 200 keys, a repeated section and a repeated key (their first
  // occurrences count, as for the setup), keys in another letter case. Read key by key this took
  // hours; in one pass it takes well under a second.
  std::string file, expected;
  for (int s = 0; s < 500; ++s) {
    file += "[S" + std::to_string(s) + "]\r\n";
    expected += "[S" + std::to_string(s) + "]\n";
    for (int k = 0; k < 200; ++k) {
      const std::string value = setup::ToUtf8(setup::TConfig::EncodeValue(u"value " + setup::FromUtf8(std::to_string(k))));
      file += "K" + std::to_string(k) + "=" + value + "\r\n";
      expected += "K" + std::to_string(k) + "=value " + std::to_string(k) + "\n";
    }
    // The same key as K0 in another letter case. It is left out of the expected text, because the
    // first occurrence counts.
    file += "k0=" + setup::ToUtf8(setup::TConfig::EncodeValue(u"second")) + "\r\n";
  }
  // Repeats section S0 with a key that is new. It is not expected either: a repeated section is
  // passed over as a whole and not merged into the first.
  file += "[s0]\r\nlater=" + setup::ToUtf8(setup::TConfig::EncodeValue(u"unseen")) + "\r\n";
  WriteBytes("big.dat", file);
  // Guards the test itself, since on a small file the time limit would prove nothing.
  ASSERT_GT(file.size(), 2'000'000u);
  const auto start = std::chrono::steady_clock::now();
  const Outcome o = Run({"dump", "@/big.dat"});
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(o.code, kExitOk);
  // EXPECT_TRUE keeps a failure short; EXPECT_EQ would print both texts, megabytes of them.
  EXPECT_TRUE(o.out == expected) << "the dump differs from the file's sections and first keys";
  // The limit is wide, so that a slow machine passes and reading key by key still fails.
  EXPECT_LT(seconds, 10.0);
}

TEST_F(PackToolSettingsTest, CodePageOption) {
  ASSERT_EQ(Run({"set", "--codepage", "65001", "@/u.dat", "S", "K", "中"}).code, kExitOk);
  // Three bytes give 2 * 3 + 2 = 8 digits. Under code page 936 the character has two bytes, so the
  // stored value shows which code page was used.
  EXPECT_EQ(ReadBytes("u.dat"), "[3]\r\n5=BB5FE74A\r\n") << "UTF-8 bytes E4 B8 AD";
  EXPECT_EQ(Run({"get", "--codepage=65001", "@/u.dat", "S", "K"}).out, "中\n");
  // The run before used 65001 in this same process, so this also shows that a run without the
  // option does not inherit it.
  EXPECT_NE(Run({"get", "@/u.dat", "S", "K"}).out, "中\n") << "read under the default 936";
}

}  // namespace
}  // namespace packtool
