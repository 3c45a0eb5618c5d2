/*
 * Checks what an install writes down as its own, so that an uninstall can tell the product's keys,
 * values and files from those of others. Commands run against a fake registry and fill the
 * session's record; SaveInstallRecord stores it as text in the install folder, and the tests parse
 * that text back, so the file format is checked along the way. Some tests first plant files of an
 * earlier install, whose claims must carry over. Files in shared places go through AddWrittenFile
 * and then CountSharedFiles, which settles whether each is counted or kept.
 */
#include "actions/uninstall_record.h"

#include <gtest/gtest.h>

#include "action_fakes.h"
#include "actions/command_list.h"
#include "actions/registration.h"
#include "actions/shared_files.h"

namespace setup::testing {
namespace {

using Lines = std::vector<std::u16string>;

class UninstallRecordTest : public ActionsTest {
 protected:
  void Run(const Lines& commands) {
    for (const auto& line : commands) RunCommand(context, line);
  }
  // Uses EXPECT because ASSERT needs a function that returns void. If nothing was saved, the
  // lookup below adds an empty entry and the parse works on empty bytes, so the test goes on after
  // the reported failure.
  InstallRecord Saved() {
    const std::u16string path = InstallPath + kInstallRecordName;
    EXPECT_EQ(files.saved.count(path), 1u);
    return InstallRecord::Parse(files.saved[path]);
  }
  // A file the earlier install left in the folder (the fake reads what it saved).
  void Earlier(const std::u16string& name, const std::string& bytes) {
    files.files.insert(InstallPath + name);
    files.saved[InstallPath + name] = bytes;
  }
  // Stores the count as a four-byte little-endian DWORD under the file's full path as value name:
  // 3 becomes 03 00 00 00. Only the lowest byte is filled, so count must stay below 256.
  void Count(const std::u16string& path, uint32_t count) {
    std::string bytes(4, '\0');
    bytes[0] = static_cast<char>(count);
    registry.SetValue(RegRoot::LocalMachine, kSharedDllsKey, ToAnsi(path), kRegDword, bytes);
  }
  std::optional<uint32_t> CountOf(const std::u16string& path) { return SharedCount(registry, path); }
};

TEST_F(UninstallRecordTest, KeysTheWriteCreatedAndValuesThatWereNotThere) {
  registry.CreateKey(RegRoot::LocalMachine, "SOFTWARE");  // as every machine has it
  // Seeding these two values also puts their keys in place, so neither Environment nor Vendor2 may
  // show up later among the created keys.
  registry.SetValue(RegRoot::LocalMachine, "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "Path",
                    kRegSz, "C:\\Windows");
  registry.SetValue(RegRoot::CurrentUser, "Software\\Vendor2", "Mine", kRegSz, "x");
  // The commands cover a new value in an old key, an old value overwritten, a key three levels
  // deep, a second value in a key just created, a key with no value, and a type that is not
  // written.
  Run({u"WriteReg|HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment|OSTRAVIN_HOME|REG_SZ|$InstallDir",
       u"WriteReg|HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment|Path|REG_SZ|C:\\",
       u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components|Size|REG_DWORD|3",
       u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Name|REG_SZ|e",
       u"WriteReg|HKEY_CURRENT_USER\\Software\\Vendor2\\Plugins\\Ostravin",
       u"WriteReg|HKLM\\SOFTWARE\\Corbelwick\\Example|Other|REG_SZ|x",  // an unknown root: written under HKLM
       u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Bad|REG_BINARY|00"});
  ASSERT_TRUE(SaveInstallRecord(session, files));
  const InstallRecord record = Saved();
  // Each missing level is recorded by itself, parent before child. The write to components adds
  // Corbelwick, Example and components at once; the later writes into Example find it there and
  // add nothing. SOFTWARE and Vendor2 existed, so they are absent.
  EXPECT_EQ(record.CreatedKeys(), (Lines{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick",
                                         u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example",
                                         u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components",
                                         u"HKEY_CURRENT_USER\\Software\\Vendor2\\Plugins",
                                         u"HKEY_CURRENT_USER\\Software\\Vendor2\\Plugins\\Ostravin"}));
  Lines values;
  for (const RecordedValue& v : record.Values()) values.push_back(v.key + u"|" + v.name);
  // Path was there before: not the product's. A value that was not written is not recorded.
  EXPECT_EQ(values, (Lines{u"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment|OSTRAVIN_HOME",
                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\\components|Size",
                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Name",
                           u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Other"}));
}

TEST_F(UninstallRecordTest, AKeyWhoseStateCannotBeReadIsNeverTheProducts) {
  // A registry that stands in for writes only: it cannot say whether a key was there.
  struct WritesOnly : IRegistry {
    HostRegistry& store;
    explicit WritesOnly(HostRegistry& s) : store(s) {}
    OsResult CreateKey(RegRoot r, const std::string& k) override { return store.CreateKey(r, k); }
    OsResult SetValue(RegRoot r, const std::string& k, const std::string& n, uint32_t t, const std::string& d) override {
      return store.SetValue(r, k, n, t, d);
    }
    OsValue<RegValue> QueryValue(RegRoot r, const std::string& k, const std::string& n) override {
      return store.QueryValue(r, k, n);
    }
  } writesOnly(registry);
  InstallRecord record;
  // Calls the recording write directly, so the record holds just what this one write decided. Key
  // and value are judged apart: the missing value can still be seen through QueryValue, the state
  // of the key cannot.
  ASSERT_TRUE(WriteRegValueRecorded(record, u"HKEY_LOCAL_MACHINE", u"SOFTWARE\\Corbelwick", u"V", u"REG_SZ", u"x",
                                    writesOnly).ok());
  EXPECT_TRUE(record.CreatedKeys().empty());
  // The value was not there, so it is the product's; its key stays a shared one.
  EXPECT_TRUE(record.HasValue(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick", u"V"));
}

TEST_F(UninstallRecordTest, AnUpgradeKeepsWhatTheEarlierInstallRecorded) {
  // The earlier version created Example and wrote Name; now both are there before this install.
  Earlier(kInstallRecordName,
          "[CreatedKeys]\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\r\n[Values]\r\n"
          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Name\r\n[CountedFiles]\r\nC:\\Windows\\system32\\a.dll\r\n");
  // Both values exist now, so the rule that a value must have been missing would claim neither.
  // Name is kept because the earlier record lists it, Size because its key is listed as created.
  registry.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example", "Name", kRegSz, "old");
  registry.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example", "Size", kRegSz, "old");
  Run({u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Name|REG_SZ|new",
       u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Size|REG_SZ|new"});
  ASSERT_TRUE(SaveInstallRecord(session, files));
  const InstallRecord record = Saved();
  EXPECT_TRUE(record.HasCreatedKey(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example"));
  EXPECT_TRUE(record.HasValue(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example", u"Name"));
  EXPECT_TRUE(record.HasValue(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example", u"Size"))
      << "a value written into a key the product created is the product's";
  // This install never touches a.dll; its entry must come through from the earlier record
  // unchanged.
  EXPECT_TRUE(record.IsCounted(u"C:\\Windows\\system32\\a.dll"));
}

TEST_F(UninstallRecordTest, AnInstallFromBeforeRecordsLendsItsListedKeys) {
  // There is no install record here, only the older list. Of its three keys one is the product's
  // own, one is shared with other programs (Run), and one uses the short root HKLM; only the first
  // may be taken over.
  Earlier(u"Uninstall.dat",
          "[Files]\r\nC:\\Windows\\system32\\own.dll\r\n[RegPath]\r\nHKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example\r\n"
          "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\r\nHKLM\\SOFTWARE\\Corbelwick\\Alias\r\n");
  registry.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Corbelwick\\Example", "Name", kRegSz, "old");
  registry.SetValue(RegRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Other", kRegSz, "x");
  session.Record = std::make_unique<InstallRecord>();
  // The flag says the file was there before it was written. That alone would make it somebody
  // else's, but the [Files] list above names it as the product's.
  session.Record->AddWrittenFile(u"C:\\Windows\\system32\\own.dll", true);  // the earlier version's own file
  Run({u"WriteReg|HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example|Name|REG_SZ|new"});
  ASSERT_TRUE(SaveInstallRecord(session, files));
  const InstallRecord record = Saved();
  EXPECT_EQ(record.CreatedKeys(), (Lines{u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example"}))
      << "a shared key, or one under a root the setup does not name in full, is never lent";
  // Name held "old" before the write, so it is recorded only because its key was taken over from
  // the list.
  EXPECT_TRUE(record.HasValue(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Corbelwick\\Example", u"Name"));
  EXPECT_TRUE(record.KeptFiles().empty()) << "the earlier version's file is the product's";
}

TEST_F(UninstallRecordTest, SharedFilesAreCountedOnceByTheirConvention) {
  const std::u16string sys = u"C:\\Windows\\system32\\";
  Earlier(kInstallRecordName, "[CountedFiles]\r\nC:\\Windows\\system32\\upgraded.dll\r\n");
  Earlier(u"Uninstall.dat", "[Files]\r\nC:\\Windows\\system32\\earlier_own.dll\r\n");
  Count(sys + u"counted.dll", 3);
  Count(sys + u"upgraded.dll", 2);
  Count(sys + u"stale.dll", 1);
  InstallRecord& record = RecordOf(session);
  record.AddWrittenFile(sys + u"runtime.dll", true);       // there, nobody counts it: Windows' own use is one
  record.AddWrittenFile(sys + u"counted.dll", true);       // counted by two more programs
  record.AddWrittenFile(sys + u"upgraded.dll", true);      // this product's count is in already
  record.AddWrittenFile(sys + u"earlier_own.dll", true);   // the earlier version created it
  record.AddWrittenFile(sys + u"new.dll", false);          // the product's own
  record.AddWrittenFile(sys + u"stale.dll", false);        // missing, but somebody counts it
  // A file already there with no count goes to 2, one for its present user and one for this
  // product. An existing count goes up by one, 3 to 4 and 1 to 2, unless the earlier record
  // already includes this product. The product's own files, new or listed by the earlier version,
  // get no count.
  CountSharedFiles(session, files, registry);
  EXPECT_EQ(CountOf(sys + u"runtime.dll"), 2u);
  EXPECT_EQ(CountOf(sys + u"counted.dll"), 4u);
  EXPECT_EQ(CountOf(sys + u"upgraded.dll"), 2u);
  EXPECT_EQ(CountOf(sys + u"earlier_own.dll"), std::nullopt);
  EXPECT_EQ(CountOf(sys + u"new.dll"), std::nullopt);
  EXPECT_EQ(CountOf(sys + u"stale.dll"), 2u);
  // The list holds the files whose count includes this product, so upgraded.dll is in it although
  // its count did not move.
  EXPECT_EQ(record.CountedFiles(),
            (Lines{sys + u"runtime.dll", sys + u"counted.dll", sys + u"upgraded.dll", sys + u"stale.dll"}));

  // Uninstall counts down; only the last user deletes.
  EXPECT_EQ(ReleaseSharedFile(registry, sys + u"runtime.dll"), SharedFileRelease::Keep);
  EXPECT_EQ(CountOf(sys + u"runtime.dll"), 1u);
  // The count is now 1, so this release takes away the last user: the caller is told to delete and
  // the value is removed, not left at 0.
  EXPECT_EQ(ReleaseSharedFile(registry, sys + u"runtime.dll"), SharedFileRelease::Delete);
  EXPECT_EQ(CountOf(sys + u"runtime.dll"), std::nullopt);
  EXPECT_EQ(ReleaseSharedFile(registry, sys + u"new.dll"), SharedFileRelease::Keep) << "no count: not ours to judge";
}

TEST_F(UninstallRecordTest, AFileThatWasThereButCannotBeCountedIsKept) {
  // With the key refused no count can be written, so the flag alone decides: simsun.ttc was there
  // before and goes on the kept list, while ostravin.ttf is new and goes on neither list.
  registry.RefuseKey(RegRoot::LocalMachine, kSharedDllsKey);
  RecordOf(session).AddWrittenFile(u"C:\\Windows\\Fonts\\simsun.ttc", true);
  RecordOf(session).AddWrittenFile(u"C:\\Windows\\Fonts\\ostravin.ttf", false);
  CountSharedFiles(session, files, registry);
  ASSERT_TRUE(SaveInstallRecord(session, files));
  const InstallRecord record = Saved();
  EXPECT_EQ(record.KeptFiles(), (Lines{u"C:\\Windows\\Fonts\\simsun.ttc"}));
  EXPECT_TRUE(record.CountedFiles().empty());
}

}  // namespace
}  // namespace setup::testing
