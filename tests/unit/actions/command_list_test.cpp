/*
 * Runs install command lines and reads their effects back from fakes. Single lines go through
 * RunCommand, registry arguments through ParseWriteRegArguments and DoWriteReg, and whole lists
 * through RunCommandPass, which takes its lines from CmdList. Registry writes show in the fake
 * registry and RegPathList, WinExec lines in execList, Uninstall lines in UninstallCmdList, and
 * status and progress in the view. The rows of a table share one fixture, so their effects add up
 * and the checks after a loop cover all rows together.
 */
#include "actions/command_list.h"

#include "action_fakes.h"

namespace setup::testing {
namespace {

class CommandListTest : public ActionsTest {
 protected:
  void SetUp() override {
    ActionsTest::SetUp();
    // A fixed folder replaces the temporary one so that expanded macros can be compared with
    // literals. It keeps the trailing backslash that the real value has.
    InstallPath = u"D:\\Soft\\";
  }
  // The result tests false when the key or value is missing, so callers check it before reading
  // type or data.
  OsValue<RegValue> Value(const std::string& key, const std::string& name, RegRoot root = RegRoot::LocalMachine) {
    return registry.QueryValue(root, key, name);
  }
};

TEST_F(CommandListTest, KeywordsAndStatusTexts) {
  const struct {
    std::u16string line;
    CommandKind kind;
    std::u16string status;  // empty: none shown
    const char* why;
  } cases[] = {
      {u"CreateShortCut|$InstallDir\\a.exe|$Desktop\\a.lnk", CommandKind::CreateShortCut,
       u"正在创建快捷方式......", "mixed case"},
      {u"writereg|HKEY_CURRENT_USER\\Software\\A", CommandKind::WriteReg, u"正在处理注册表信息......", "lower case"},
      {u"WinExec|$InstallDir\\a.exe|-x", CommandKind::WinExec, u"正在处理安装操作命令......", "queued"},
      {u"Uninstall|$InstallDir\\u.exe", CommandKind::Uninstall, u"", "no status text"},
      {u" WriteReg|HKEY_CURRENT_USER\\Software\\B", CommandKind::None, u"", "blank before the keyword"},
      {u"WriteReg |HKEY_CURRENT_USER\\Software\\B", CommandKind::None, u"", "blank after the keyword"},
      {u"WINEXEC", CommandKind::None, u"", "keyword without a bar"},
      {u"", CommandKind::None, u"", "empty line"},
      {u"DELETEFILE|x", CommandKind::None, u"", "unknown keyword"},
  };
  for (const auto& c : cases) {
    // Status events are cleared for each row; execList and UninstallCmdList keep growing, and are
    // compared after the loop.
    view.events.clear();
    EXPECT_EQ(RunCommand(context, c.line), c.kind) << c.why;
    if (c.status.empty()) {
      EXPECT_TRUE(view.events.empty()) << c.why;
    } else {
      EXPECT_EQ(view.events, std::vector<std::u16string>{u"status:" + c.status}) << c.why;
    }
  }
  // Both rows with a blank beside the keyword name this key, so its absence proves that neither
  // was run as a write.
  EXPECT_FALSE(registry.KeyExists(RegRoot::CurrentUser, "Software\\B"));
  // The queued text is what follows the keyword, with its macro still unexpanded.
  EXPECT_EQ(execList.Lines(), std::vector<std::u16string>{u"$InstallDir\\a.exe|-x"});
  EXPECT_TRUE(processes.requests.empty()) << "WINEXEC starts nothing during the pass";
  // Here the macro is already expanded. InstallPath ends in a backslash and the rest begins with
  // one, so the separator is doubled.
  EXPECT_EQ(UninstallCmdList->Lines(), std::vector<std::u16string>{u"D:\\Soft\\\\u.exe"});
}

TEST_F(CommandListTest, WriteRegFields) {
  const struct {
    std::u16string args;
    std::string key, name;
    uint32_t type;
    // Raw bytes as stored: the DWORD text 00000001 becomes 01 00 00 00, low byte first. Its
    // literal needs the explicit length 4, since the string would otherwise end at the first zero.
    std::string bytes;
    const char* why;
  } cases[] = {
      {u"HKEY_LOCAL_MACHINE\\Software\\Corbelwick\\Setup|InstallPath|REG_SZ|$InstallDir", "Software\\Corbelwick\\Setup",
       "InstallPath", kRegSz, Sz("D:\\Soft\\"), "macro in the data"},
      {u"HKEY_LOCAL_MACHINE\\Software\\K|V|reg_dword|00000001", "Software\\K", "V", kRegDword,
       std::string("\x01\0\0\0", 4), "type name upper-cased"},
      {u"HKEY_LOCAL_MACHINE\\Software\\K|D|REG_SZ|a|b|$Common Files\\x", "Software\\K", "D", kRegSz,
       Sz("a|b|C:\\Program Files\\Common Files\\x"), "data keeps its bars"},
      {u"HKEY_LOCAL_MACHINE\\Software\\K|E|REG_SZ|", "Software\\K", "E", kRegSz, Sz(""), "empty data"},
      {u"NoRoot|V|REG_SZ|x", "NoRoot", "V", kRegSz, Sz("x"),
       "no backslash: empty root name, the whole key path under HKEY_LOCAL_MACHINE"},
      {u"HKLM\\Software\\Abbrev|V|REG_SZ|x", "Software\\Abbrev", "V", kRegSz, Sz("x"),
       "an abbreviated root name is not known: HKEY_LOCAL_MACHINE"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(DoWriteReg(context, ParseWriteRegArguments(c.args)).ok()) << c.why;
    const auto v = Value(c.key, c.name);
    // Stops the test here because the next lines dereference the value.
    ASSERT_TRUE(v) << c.why;
    EXPECT_EQ(v->type, c.type) << c.why;
    EXPECT_EQ(v->data, c.bytes) << c.why;
  }
}

// A key path alone is a complete request and succeeds. In row B the last field has no bar after
// it, so REG_SZ is taken as data and the type stays empty; in row C the type field holds "V". Both
// fail, as does the DWORD text "12ab".
TEST_F(CommandListTest, WriteRegWritesOnlyTheKeyWhenFieldsAreMissing) {
  const struct {
    std::u16string args;
    bool result;
    const char* why;
  } cases[] = {
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\A", true, "key path alone"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\B|V|REG_SZ", false, "type without a bar after it"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\C|REG_SZ|V|x", false, "type before the value name"},
      {u"HKEY_LOCAL_MACHINE\\SOFTWARE\\D|V|REG_DWORD|12ab", false, "invalid integer writes nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(DoWriteReg(context, ParseWriteRegArguments(c.args)).ok(), c.result) << c.why;
  // The key is created even in the rows that fail, and stays without values.
  for (const char* key : {"SOFTWARE\\A", "SOFTWARE\\B", "SOFTWARE\\C", "SOFTWARE\\D"}) {
    EXPECT_TRUE(registry.KeyExists(RegRoot::LocalMachine, key)) << key;
    EXPECT_TRUE(registry.ValueNames(RegRoot::LocalMachine, key).empty()) << key;
  }
}

// The first two lines name one key in different letter case, so one entry remains, in the first
// spelling apart from the root name, which is upper-cased.
TEST_F(CommandListTest, RegPathListKeepsFirstSpellingOnce) {
  DoWriteReg(context, ParseWriteRegArguments(u"hkey_current_user\\Software\\Corbelwick\\Setup|A|REG_SZ|1"));
  DoWriteReg(context, ParseWriteRegArguments(u"HKEY_CURRENT_USER\\SOFTWARE\\Corbelwick\\Setup|B|REG_SZ|2"));
  DoWriteReg(context, ParseWriteRegArguments(u"HKEY_CURRENT_USER\\Software\\Other"));
  EXPECT_EQ(RegPathList->Lines(), (std::vector<std::u16string>{u"HKEY_CURRENT_USER\\Software\\Corbelwick\\Setup",
                                                                u"HKEY_CURRENT_USER\\Software\\Other"}));
  EXPECT_TRUE(Value("Software\\Corbelwick\\Setup", "A", RegRoot::CurrentUser))
      << "lower-case root name still reaches its root";
}

TEST_F(CommandListTest, RefusedWriteStillRecordsTheKeyPath) {
  // The path must be listed even when the registry refuses the key, so recording does not depend
  // on the outcome of the write.
  registry.RefuseKey(RegRoot::LocalMachine, "SOFTWARE\\Locked");
  EXPECT_EQ(DoWriteReg(context, ParseWriteRegArguments(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked|V|REG_SZ|x")).code,
            kErrorAccessDenied)
      << "the registry's reason comes back";
  EXPECT_EQ(RegPathList->Lines(), std::vector<std::u16string>{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Locked"});
}

TEST_F(CommandListTest, PassRunsEveryLineWithProgressAndMessages) {
  for (const char16_t* line : {u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\P|V|REG_DWORD|bad",
                               u"WinExec|$InstallDir\\a.exe", u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Q|V|REG_SZ|ok"}) {
    CmdList->Add(line);
  }
  RunCommandPass(context);
  // Three lines give 5 / 3 = 1, 10 / 3 = 3 and 15 / 3 = 5 in integer division. The first line
  // fails on its DWORD text and still counts.
  EXPECT_EQ(view.progress, (std::vector<int>{1, 3, 5})) << "(i + 1) * 5 / n, truncated";
  EXPECT_EQ(view.messagePumps, 3);
  EXPECT_TRUE(Value("SOFTWARE\\Q", "V")) << "a failed write does not stop the pass";
  EXPECT_EQ(execList.Count(), 1);
}

// The progress formula divides by the number of lines, so an empty list must report no progress at
// all.
TEST_F(CommandListTest, EmptyPassDoesNothing) {
  RunCommandPass(context);
  EXPECT_TRUE(view.progress.empty());
  EXPECT_EQ(view.messagePumps, 0);
}

}  // namespace
}  // namespace setup::testing
