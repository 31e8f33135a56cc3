#include "host/host_registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/machine_dir.h"
#include "wrappers/dry_run_registry.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;

const std::string kDatabase =
    "REGEDIT4\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\.zip]\r\n"
    "@=\"Cram-Box_auto_file\"\r\n"
    "\"Content Type\"=\"application/zip\"\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\.zip\\shell\\open\\command]\r\n"
    "@=\"C:\\\\CB\\\\CRAM-BOX.EXE \\\"%1\\\"\"\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file]\r\n"
    "@=\"Cram-Box Archive\"\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file\\shell\\open\\command]\r\n"
    "@=\"C:\\\\CB\\\\CRAM-BOX.EXE %1\"\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file2]\r\n"
    "@=\"another program's type\"\r\n\r\n"
    "[HKEY_CLASSES_ROOT\\.txt]\r\n"
    "@=\"txtfile\"\r\n\r\n";

class HostRegistryTest : public ::testing::Test {
 protected:
  fs::path file() const { return machine.config().registryFile(); }
  void writeDatabase(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string readDatabase() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The default value of a key under kClassesRoot, or "<error N>".
  static std::string Query(Registry& registry, std::string_view subKey) {
    std::string buffer(500, ' ');
    long length = 500;
    if (long e = registry.queryValue(kClassesRoot, subKey, buffer, length))
      return "<error " + std::to_string(e) + ">";
    return buffer.substr(0, buffer.find('\0'));
  }

  test::MachineDir machine;
};

TEST_F(HostRegistryTest, ReadsDefaultValuesWithEscapesAndKeysInAnyCase) {
  writeDatabase(kDatabase);
  HostRegistry registry(machine.config());
  EXPECT_EQ(Query(registry, ".ZIP"), "Cram-Box_auto_file");
  EXPECT_EQ(Query(registry, ".zip\\SHELL\\Open\\command"), "C:\\CB\\CRAM-BOX.EXE \"%1\"");
  // Keys written only as the path to a subkey are there, with no value.
  EXPECT_EQ(Query(registry, ".zip\\shell"), "");
  EXPECT_EQ(Query(registry, ".rar"), "<error 2>");

  RegKey zip = 0;
  ASSERT_EQ(registry.openKey(kClassesRoot, ".Zip", zip), kRegSuccess);
  RegKey command = 0;
  ASSERT_EQ(registry.openKey(zip, "shell\\open\\command", command), kRegSuccess);
  EXPECT_NE(zip, command);
  std::string buffer(500, ' ');
  long length = 500;
  ASSERT_EQ(registry.queryValue(zip, "", buffer, length), kRegSuccess);
  EXPECT_EQ(length, 19);
  EXPECT_EQ(buffer.substr(0, 19), std::string("Cram-Box_auto_file\0", 19));
  EXPECT_EQ(buffer[19], ' ') << "nothing past the NUL is written";
  EXPECT_EQ(registry.closeKey(zip), kRegSuccess);
  EXPECT_EQ(registry.closeKey(zip), kRegBadKey);
  EXPECT_EQ(registry.queryValue(zip, "", buffer, length), kRegBadKey);

  RegKey missing = 7;
  EXPECT_EQ(registry.openKey(kClassesRoot, ".rar", missing), kRegBadKey);
  EXPECT_EQ(missing, 0u);
}

TEST_F(HostRegistryTest, QueryCutsTheValueToTheBuffer) {
  writeDatabase(kDatabase);
  HostRegistry registry(machine.config());
  std::string buffer(10, '#');
  long length = 5;
  ASSERT_EQ(registry.queryValue(kClassesRoot, ".txt", buffer, length), kRegSuccess);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(buffer, std::string("txtf\0#####", 10));
}

TEST_F(HostRegistryTest, SetCreatesTheKeyAndRewritesTheFileKeepingTheRest) {
  writeDatabase(kDatabase);
  {
    HostRegistry registry(machine.config());
    ASSERT_EQ(registry.setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegSuccess);
    ASSERT_EQ(registry.setValue(kClassesRoot, ".arj\\shell\\open\\command", kRegSz,
                                   "C:\\A \"q\"", 0), kRegSuccess);
  }
  const std::string text = readDatabase();
  EXPECT_TRUE(text.starts_with("REGEDIT4\r\n\r\n"));
  EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"\"\r\n\"Content Type\"=\"application/zip\"\r\n"),
            std::string::npos) << text;
  EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\.arj]\r\n\r\n[HKEY_CLASSES_ROOT\\.arj\\shell]\r\n"), std::string::npos);
  EXPECT_NE(text.find("@=\"C:\\\\A \\\"q\\\"\""), std::string::npos);
  for (const fs::directory_entry& entry : fs::directory_iterator(machine.root()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << "nothing left beside the file";

  HostRegistry reread(machine.config());
  EXPECT_EQ(Query(reread, ".zip"), "");
  EXPECT_EQ(Query(reread, ".ARJ\\shell\\open\\command"), "C:\\A \"q\"");
  EXPECT_EQ(Query(reread, ".txt"), "txtfile");
  EXPECT_EQ(Query(reread, "Cram-Box_auto_file\\shell\\open\\command"), "C:\\CB\\CRAM-BOX.EXE %1");
}

// A rewrite is the file as it was but for the keys the call changed: line
// breaks, continued values, duplicate keys and the blanks between keys stay.
TEST_F(HostRegistryTest, ARewriteChangesOnlyTheKeysItChanges) {
  struct Row {
    const char* name;
    std::string before;
    std::function<long(Registry&)> change;
    std::string after;
  };
  auto clearZip = [](Registry& r) { return r.setValue(kClassesRoot, ".zip", kRegSz, "", 0); };
  auto deleteType = [](Registry& r) { return r.deleteKey(kClassesRoot, "Cram-Box_auto_file"); };
  const std::string type = "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file]\r\n@=\"Cram-Box Archive\"\r\n\r\n";
  const Row rows[] = {
      {"a value continued after a backslash, twice rewritten",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.bin]\r\n\"Data\"=hex:01,02,\\\r\n  03,04\r\n\"End\"=hex:05,\\\r\n\r\n" + type,
       [&](Registry& r) {
         long e = deleteType(r);
         return e ? e : r.setValue(kClassesRoot, ".bin", kRegSz, "b", 0);
       },
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.bin]\r\n@=\"b\"\r\n\"Data\"=hex:01,02,\\\r\n  03,04\r\n\"End\"=hex:05,\\\r\n\r\n"},
      {"a file of line feeds",
       "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.zip]\n@=\"Cram-Box_auto_file\"\n\"Content Type\"=\"application/zip\"\n\n"
       "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n",
       clearZip,
       "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\.zip]\n@=\"\"\n\"Content Type\"=\"application/zip\"\n\n"
       "[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n"},
      {"a key written twice: the value an import keeps is the one changed",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"old\"\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n\r\n"
       "[HKEY_CLASSES_ROOT\\.ZIP]\r\n@=\"Cram-Box_auto_file\"\r\n\r\n",
       clearZip,
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"old\"\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n\r\n"
       "[HKEY_CLASSES_ROOT\\.ZIP]\r\n@=\"\"\r\n\r\n"},
      {"other keys written twice stay twice",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"a\"\r\n\r\n" + type + "[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"b\"\r\n",
       deleteType,
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"a\"\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"b\"\r\n"},
      {"blank lines as they stand; those after a deleted key go with it",
       "REGEDIT4\r\n\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n" + type + "\r\n\r\n",
       deleteType,
       "REGEDIT4\r\n\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n"},
      {"a key added after a last line without a line break",
       "REGEDIT4\n[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"",
       [](Registry& r) { return r.setValue(kClassesRoot, ".zip", kRegSz, "z", 0); },
       "REGEDIT4\n[HKEY_CLASSES_ROOT\\.txt]\n@=\"txtfile\"\n[HKEY_CLASSES_ROOT\\.zip]\n@=\"z\"\n\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeDatabase(row.before);
    HostRegistry registry(machine.config());
    ASSERT_EQ(row.change(registry), kRegSuccess);
    EXPECT_EQ(readDatabase(), row.after);
  }
}

// A key that another program writes after the database was read stays: the
// change is made again on what the file holds then.
TEST_F(HostRegistryTest, AKeyWrittenMeanwhileByAnotherProgramStays) {
  writeDatabase(kDatabase);
  HostRegistry registry(machine.config());
  EXPECT_EQ(Query(registry, ".zip"), "Cram-Box_auto_file");
  std::ofstream(file(), std::ios::binary | std::ios::app) << "[HKEY_CLASSES_ROOT\\.arj]\r\n@=\"arjfile\"\r\n";
  ASSERT_EQ(registry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegSuccess);
  EXPECT_EQ(Query(registry, ".arj"), "arjfile");
  const std::string text = readDatabase();
  EXPECT_NE(text.find("[HKEY_CLASSES_ROOT\\.arj]\r\n@=\"arjfile\"\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("[HKEY_CLASSES_ROOT\\Cram-Box_auto_file]"), std::string::npos) << text;

  // One that deletes the key meanwhile leaves nothing to delete.
  std::ofstream(file(), std::ios::binary | std::ios::trunc) << "REGEDIT4\r\n";
  EXPECT_EQ(registry.deleteKey(kClassesRoot, ".arj"), kRegBadKey);
  EXPECT_EQ(readDatabase(), "REGEDIT4\r\n");
}

TEST_F(HostRegistryTest, OfAKeyWrittenTwiceTheLastValueCounts) {
  writeDatabase("REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"first\"\r\n\r\n[HKEY_CLASSES_ROOT\\.TXT]\r\n"
                "\"Other\"=\"x\"\r\n\r\n[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"zip\"\r\n[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"last\"\r\n");
  HostRegistry registry(machine.config());
  EXPECT_EQ(Query(registry, ".txt"), "first") << "a later block without a value leaves it";
  EXPECT_EQ(Query(registry, ".zip"), "last");
  ASSERT_EQ(registry.deleteKey(kClassesRoot, ".zip"), kRegSuccess);
  EXPECT_EQ(Query(registry, ".zip"), "<error 2>") << "both blocks go";
}

TEST_F(HostRegistryTest, DeleteTakesTheSubkeysButNotAKeyThatOnlySharesThePrefix) {
  writeDatabase(kDatabase);
  HostRegistry registry(machine.config());
  RegKey open = 0;
  ASSERT_EQ(registry.openKey(kClassesRoot, "Cram-Box_auto_file\\shell", open), kRegSuccess);
  ASSERT_EQ(registry.deleteKey(kClassesRoot, "CRAM-BOX_AUTO_FILE"), kRegSuccess);
  EXPECT_EQ(registry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegBadKey);
  std::string buffer(10, ' ');
  long length = 10;
  EXPECT_EQ(registry.queryValue(open, "", buffer, length), kRegBadKey) << "its key is gone";

  HostRegistry reread(machine.config());
  EXPECT_EQ(Query(reread, "Cram-Box_auto_file"), "<error 2>");
  EXPECT_EQ(Query(reread, "Cram-Box_auto_file\\shell\\open\\command"), "<error 2>");
  EXPECT_EQ(Query(reread, "Cram-Box_auto_file2"), "another program's type");
  EXPECT_EQ(Query(reread, ".zip\\shell\\open\\command"), "C:\\CB\\CRAM-BOX.EXE \"%1\"");
}

TEST_F(HostRegistryTest, AMissingFileIsAnEmptyDatabaseThatTheFirstChangeWrites) {
  HostRegistry registry(machine.config());
  EXPECT_EQ(Query(registry, ".zip"), "<error 2>");
  EXPECT_EQ(registry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegBadKey);
  EXPECT_FALSE(fs::exists(file()));
  ASSERT_EQ(registry.setValue(kClassesRoot, ".zip", kRegSz, "x", 1), kRegSuccess);
  EXPECT_EQ(readDatabase(), "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"x\"\r\n\r\n");
}

TEST_F(HostRegistryTest, AReadOnlyFileIsNotReplacedAndTheChangeIsUndone) {
  writeDatabase(kDatabase);
  fs::permissions(file(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  HostRegistry registry(machine.config());
  EXPECT_EQ(registry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegCantWrite);
  EXPECT_EQ(Query(registry, "Cram-Box_auto_file"), "Cram-Box Archive");
  EXPECT_EQ(readDatabase(), kDatabase);
}

struct BadDatabase {
  const char* why;
  std::string text;
};

class UnreadableDatabaseTest : public HostRegistryTest, public ::testing::WithParamInterface<BadDatabase> {};

// A dry run over it fails the same way.
TEST_P(UnreadableDatabaseTest, EveryCallFailsAndTheFileStays) {
  writeDatabase(GetParam().text);
  HostRegistry host(machine.config());
  DryRunRegistry dry(host);
  for (Registry* registry : {static_cast<Registry*>(&host), static_cast<Registry*>(&dry)}) {
    RegKey key = 0;
    EXPECT_EQ(registry->openKey(kClassesRoot, ".txt", key), kRegBadDb);
    EXPECT_EQ(Query(*registry, ".txt"), "<error 1>");
    EXPECT_EQ(registry->setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegBadDb);
    EXPECT_EQ(registry->deleteKey(kClassesRoot, ".txt"), kRegBadDb);
    EXPECT_EQ(registry->closeKey(kClassesRoot), kRegBadDb);
  }
  EXPECT_EQ(readDatabase(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnreadableDatabaseTest,
    ::testing::Values(
        BadDatabase{"no header", "[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n"},
        BadDatabase{"another format", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n"},
        BadDatabase{"unknown escape", "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"C:\\WINDOWS\"\r\n"},
        BadDatabase{"unclosed quote", "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\r\n"},
        BadDatabase{"text after the value", "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"a\" b\r\n"},
        BadDatabase{"value before any key", "REGEDIT4\r\n@=\"a\"\r\n"},
        BadDatabase{"unclosed key", "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt\r\n"},
        BadDatabase{"a deletion", "REGEDIT4\r\n[-kClassesRoot\\.txt]\r\n"},
        BadDatabase{"stray line", "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\ntxtfile\r\n"}),
    [](const auto& param) {
      std::string name = param.param.why;
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST_F(HostRegistryTest, ALinkInPlaceOfTheFileIsNotFollowed) {
  const fs::path elsewhere = machine.root() / "elsewhere.reg";
  std::ofstream(elsewhere, std::ios::binary) << kDatabase;
  fs::create_symlink(elsewhere, file());
  HostRegistry registry(machine.config());
  EXPECT_EQ(Query(registry, ".txt"), "<error 1>");
  EXPECT_EQ(registry.setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegBadDb);
  EXPECT_TRUE(fs::is_symlink(file()));
}

// A dry run over the machine's database: changes stay in memory, later calls
// see them, and the file stays as it was.
class WrittenDatabase : public HostRegistryTest {
 protected:
  WrittenDatabase() { writeDatabase(kDatabase); }
};

class DryRunRegistryTest : public WrittenDatabase {
 protected:
  void TearDown() override { EXPECT_EQ(readDatabase(), kDatabase); }

  HostRegistry host{machine.config()};
  DryRunRegistry dry{host};
};

TEST_F(DryRunRegistryTest, ChangesStayInMemory) {
  ASSERT_EQ(dry.setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegSuccess);
  ASSERT_EQ(dry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegSuccess);
  EXPECT_EQ(Query(dry, ".zip"), "");
  EXPECT_EQ(Query(dry, "Cram-Box_auto_file"), "<error 2>");
}

TEST_F(DryRunRegistryTest, ADeletedKeyTakesItsSubkeysUntilOneIsSetAgain) {
  ASSERT_EQ(dry.deleteKey(kClassesRoot, "cram-box_AUTO_file"), kRegSuccess);
  RegKey key = 0;
  EXPECT_EQ(dry.openKey(kClassesRoot, "Cram-Box_auto_file\\shell\\open\\command", key), kRegBadKey);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(Query(dry, "Cram-Box_auto_file2"), "another program's type") << "it only shares the prefix";
  EXPECT_EQ(dry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegBadKey) << "gone already";

  const std::string withNul("new\0old", 7);
  ASSERT_EQ(dry.setValue(kClassesRoot, "Cram-Box_auto_file\\shell", kRegSz, withNul, 7), kRegSuccess);
  EXPECT_EQ(Query(dry, "Cram-Box_auto_file\\shell"), "new") << "the text ends at its NUL";
  EXPECT_EQ(Query(dry, "Cram-Box_auto_file"), "") << "made again as its parent, without the old value";
  EXPECT_EQ(Query(dry, "Cram-Box_auto_file\\shell\\open\\command"), "<error 2>");
  ASSERT_EQ(dry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegSuccess);
  EXPECT_EQ(Query(dry, "Cram-Box_auto_file\\shell"), "<error 2>");
}

TEST_F(DryRunRegistryTest, ASetKeyIsThereWithTheKeysAboveIt) {
  ASSERT_EQ(dry.setValue(kClassesRoot, ".rar\\shell\\open\\command", kRegSz, "x", 1), kRegSuccess);
  RegKey rar = 0, shell = 0;
  ASSERT_EQ(dry.openKey(kClassesRoot, ".RAR", rar), kRegSuccess);
  ASSERT_EQ(dry.openKey(rar, "shell", shell), kRegSuccess);
  EXPECT_EQ(Query(dry, ".rar"), "");
  std::string value(10, ' ');
  long length = 2;
  ASSERT_EQ(dry.queryValue(shell, "open\\command", value, length), kRegSuccess);
  EXPECT_EQ(value.substr(0, 2), std::string("x\0", 2));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(dry.closeKey(shell), kRegSuccess);
  EXPECT_EQ(dry.closeKey(shell), kRegBadKey);
  EXPECT_EQ(dry.queryValue(shell, "", value, length), kRegBadKey);
  EXPECT_EQ(dry.closeKey(kClassesRoot), kRegSuccess);
}

TEST_F(DryRunRegistryTest, RefusesWhatTheDatabaseWouldRefuse) {
  EXPECT_EQ(dry.setValue(kClassesRoot, "", kRegSz, "x", 1), kRegBadKey) << "the root has no value of its own";
  EXPECT_EQ(dry.deleteKey(kClassesRoot, ""), kRegBadKey);
  EXPECT_EQ(dry.deleteKey(kClassesRoot, ".rar"), kRegBadKey);
  EXPECT_EQ(dry.setValue(kClassesRoot, ".zip\\\\shell", kRegSz, "x", 1), kRegBadKey);
  EXPECT_EQ(dry.setValue(kClassesRoot, "\\.zip", kRegSz, "x", 1), kRegBadKey);
  EXPECT_EQ(dry.setValue(kClassesRoot, ".zip", 4, "x", 1), kRegCantWrite) << "text values only";
  EXPECT_EQ(dry.setValue(0x7777, "", kRegSz, "x", 1), kRegBadKey) << "no such handle";
  EXPECT_EQ(Query(dry, ".zip"), "Cram-Box_auto_file");
}

}  // namespace
}  // namespace removecb
