/*
 * Holds the registration database to one contract in two file formats, REGEDIT4 text and Wine's
 * system.reg, and then checks how each format is rewritten byte for byte. Test databases are built
 * from lists of TestKey by one writer function per format, written to the configured file, changed
 * through the Registry interface and read back both as text and through a newly opened registry.
 * The parameterised suites run once for each entry of kFormats, and the dry-run suite puts a
 * DryRunRegistry over the same databases and checks after each test that the file did not change.
 * The format-specific suites use tables of a text before, a change and the exact text after. Wine
 * registries get a fixed clock, so the times they write can be compared too.
 */
#include "host/host_registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/wine_registry.h"
#include "support/machine_dir.h"
#include "wrappers/dry_run_registry.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;

// A key of a test database: its default value and other lines as both
// formats write them ("name"="text").
struct TestKey {
  // Written with single backslashes; the writer functions add the root and any escaping their
  // format needs.
  std::string name;  // below HKEY_CLASSES_ROOT
  // No value writes no default line at all, while an empty string writes @="". The tests rely on
  // the difference when a key occurs twice.
  std::optional<std::string> value;
  // Goes into the file unescaped and without its last line break, which the writer adds. Tests
  // also use it to plant lines that a reader must refuse.
  std::string others;
};

// Puts a backslash before each backslash and quote, so C:\CB "%1" becomes "C:\\CB \"%1\"" with the
// outer quotes included.
std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// Ends every key with a blank line. An empty list gives the 12 bytes of the header alone, which
// Block uses to find where the first key begins.
std::string RegeditFile(const std::vector<TestKey>& keys) {
  std::string text = "REGEDIT4\r\n\r\n";
  for (const TestKey& key : keys) {
    text += "[HKEY_CLASSES_ROOT\\" + key.name + "]\r\n";
    if (key.value) text += "@=" + Quoted(*key.value) + "\r\n";
    if (!key.others.empty()) text += key.others + "\r\n";
    text += "\r\n";
  }
  return text;
}

// The head and tail carry keys outside Software\Classes, so a test that compares whole files also
// notices damage to other branches.
const std::string kWineHead =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"
    "\n[Software\\\\Borland\\\\Database Engine] 1703400000\n#time=1da36f0ba2e4000\n\"A\"=\"b\"\n";
const std::string kWineTail = "\n[System\\\\Select] 1703400000\n#time=1da36f0ba2e4000\n\"Current\"=dword:00000001\n";
// 2023-12-25 07:40:00 UTC, and its FILETIME in Wine's hex.
const auto kNow = std::chrono::system_clock::time_point(std::chrono::seconds(1703490000));
// What follows "] " in the heading of a key changed at kNow. Unchanged keys carry 1703400000
// instead, so a wrongly dated key shows up in a comparison.
const std::string kNowStamps = "1703490000\n#time=1da370590874800\n";

// Wine doubles the backslashes in key names, so .zip\shell becomes
// [Software\\Classes\\.zip\\shell]. The blank line stands before the key here, not after it as in
// the REGEDIT4 writer.
std::string WineKeyLine(const std::string& name) {
  std::string escaped;
  for (char c : name) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return "\n[Software\\\\Classes\\\\" + escaped + "] 1703400000\n#time=1da36f0ba2e4000\n";
}

// The classes between keys of other branches, as in a prefix.
std::string WineFile(const std::vector<TestKey>& keys) {
  std::string text = kWineHead;
  for (const TestKey& key : keys) {
    text += WineKeyLine(key.name);
    if (key.value) text += "@=" + Quoted(*key.value) + "\n";
    if (!key.others.empty()) text += key.others + "\n";
  }
  // The tail closes every file, even one without keys, so classes are never the last thing in it.
  return text + kWineTail;
}

// One row per file format: its name in test output, the setting that selects it, the function that
// writes a test database in it, and its broken texts.
struct Format {
  const char* name;
  RegistryFormat format;
  std::string (*file)(const std::vector<TestKey>&);
  std::vector<std::string> unreadable;  // texts that every call refuses
};

// Some rows call WineFile while this array is being initialised, so kWineHead and kWineTail must
// be defined above it in the file. The broken REGEDIT4 texts include a missing or different
// header, a single backslash inside quotes, a quote left open, text after the closing quote, a
// value before any key and an unclosed bracket. Several texts hold a good .txt value beside the
// bad line, because one bad line must make the whole file unreadable.
const Format kFormats[] = {
    {"Regedit4", RegistryFormat::Regedit4, RegeditFile,
     {"[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\"\r\n",
      "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n",
      "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"C:\\WINDOWS\"\r\n",
      "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"txtfile\r\n",
      "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"a\" b\r\n",
      "REGEDIT4\r\n@=\"a\"\r\n",
      "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt\r\n",
      "REGEDIT4\r\n[-kClassesRoot\\.txt]\r\n",
      "REGEDIT4\r\n[HKEY_CLASSES_ROOT\\.txt]\r\ntxtfile\r\n"}},
    {"Wine", RegistryFormat::Wine, WineFile,
     {"", RegeditFile({{".txt", "txtfile", ""}}),
      "WINE REGISTRY Version 2\n#arch=win16\n\n[Software\\\\Classes\\\\.txt] 1\n@=\"txtfile\"\n",
      WineFile({{".txt", "txtfile", "\"V\"=hex:01,zz"}}),
      WineFile({{".txt", "txtfile", "stray"}})}},
};

// Lets GoogleTest show a parameter by its name instead of dumping its bytes.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// A key's lines as the format writes them: what a rewrite of other keys
// keeps byte for byte.
std::string Block(const Format& format, const TestKey& key) {
  // Cuts one key's text out of a file that holds only that key. The start is the length of the
  // empty file less the tail, and the length is what the key added. For .txt in REGEDIT4 the empty
  // file has 12 bytes and the file with the key 53, so the block is the 41 bytes from offset 12.
  const std::size_t tail = format.format == RegistryFormat::Wine ? kWineTail.size() : 0;
  const std::string empty = format.file({});
  return format.file({key}).substr(empty.size() - tail, format.file({key}).size() - empty.size());
}

// The order matters, since tests pick entries by index: 0 is the key whose value gets cleared and
// 2 the type that gets deleted. The shell keys appear only as part of a longer path, and
// Cram-Box_auto_file2 shares a prefix with the deleted type without being below it.
const std::vector<TestKey> kProductKeys = {
    {".zip", "Cram-Box_auto_file", "\"Content Type\"=\"application/zip\""},
    {".zip\\shell\\open\\command", "C:\\CB\\CRAM-BOX.EXE \"%1\"", ""},
    {"Cram-Box_auto_file", "Cram-Box Archive", ""},
    {"Cram-Box_auto_file\\shell\\open\\command", "C:\\CB\\CRAM-BOX.EXE %1", ""},
    {"Cram-Box_auto_file2", "another program's type", ""},
    {".txt", "txtfile", ""},
};

class RegistryFileTest : public ::testing::Test {
 protected:
  // Reads config from machine, so machine must stay declared before it. The format has to be set
  // here, before a test calls open().
  explicit RegistryFileTest(RegistryFormat format = RegistryFormat::Regedit4) : config(machine.config()) {
    config.registryFormat = format;
  }

  fs::path file() const { return config.registryFile(); }
  // Binary mode keeps the line breaks exactly as given. The temporary stream closes at the end of
  // the statement, so the next call finds the whole text.
  void writeDatabase(const std::string& text) const { std::ofstream(file(), std::ios::binary) << text; }
  std::string readDatabase() const {
    std::ifstream in(file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Returns a new registry each time, so what it answers comes from the file and not from the
  // memory of an earlier one. The Wine one is given a clock that stands still at kNow.
  std::unique_ptr<Registry> open() const {
    if (config.registryFormat == RegistryFormat::Wine) return std::make_unique<WineRegistry>(config, [] { return kNow; });
    return std::make_unique<HostRegistry>(config);
  }
  // The default value of a key under kClassesRoot, or "<error N>".
  static std::string Query(Registry& registry, std::string_view subKey) {
    std::string buffer(500, ' ');
    // Goes in as the room in the buffer and comes back as the bytes used, so it is set anew for
    // each query.
    long length = 500;
    // Any code but zero becomes text, which lets one string comparison cover both results. The
    // tests see 2 for a key that is not there and 1 for a database or value that cannot be read.
    if (long e = registry.queryValue(kClassesRoot, subKey, buffer, length))
      return "<error " + std::to_string(e) + ">";
    return buffer.substr(0, buffer.find('\0'));
  }

  test::MachineDir machine;
  MachineConfig config;
};

// The contract of the registration database, for each file format.
class RegistryContractTest : public RegistryFileTest, public ::testing::WithParamInterface<Format> {
 protected:
  // GetParam() can already be used in the constructor, so the base fixture starts out with the
  // right format.
  RegistryContractTest() : RegistryFileTest(GetParam().format) {}
  std::string database(const std::vector<TestKey>& keys) const { return GetParam().file(keys); }
  std::string block(const TestKey& key) const { return Block(GetParam(), key); }
};

TEST_P(RegistryContractTest, ReadsDefaultValuesWithEscapesAndKeysInAnyCase) {
  writeDatabase(database(kProductKeys));
  auto registry = open();
  EXPECT_EQ(Query(*registry, ".ZIP"), "Cram-Box_auto_file");
  EXPECT_EQ(Query(*registry, ".zip\\SHELL\\Open\\command"), "C:\\CB\\CRAM-BOX.EXE \"%1\"");
  // Keys written only as the path to a subkey are there, with no value.
  EXPECT_EQ(Query(*registry, ".zip\\shell"), "");
  EXPECT_EQ(Query(*registry, ".rar"), "<error 2>");

  RegKey zip = 0;
  ASSERT_EQ(registry->openKey(kClassesRoot, ".Zip", zip), kRegSuccess);
  RegKey command = 0;
  // A path can also start from an open key; it is then taken relative to that key.
  ASSERT_EQ(registry->openKey(zip, "shell\\open\\command", command), kRegSuccess);
  EXPECT_NE(zip, command);
  std::string buffer(500, ' ');
  long length = 500;
  ASSERT_EQ(registry->queryValue(zip, "", buffer, length), kRegSuccess);
  // 18 characters and the NUL: unlike the profile calls of the kernel, this length counts the
  // terminator.
  EXPECT_EQ(length, 19);
  EXPECT_EQ(buffer.substr(0, 19), std::string("Cram-Box_auto_file\0", 19));
  EXPECT_EQ(buffer[19], ' ') << "nothing past the NUL is written";
  EXPECT_EQ(registry->closeKey(zip), kRegSuccess);
  // A handle is good for one close. After that, closing it again and querying through it both
  // fail.
  EXPECT_EQ(registry->closeKey(zip), kRegBadKey);
  EXPECT_EQ(registry->queryValue(zip, "", buffer, length), kRegBadKey);

  // Starts at 7 so that the check below proves a failed open sets the handle to 0.
  RegKey missing = 7;
  EXPECT_EQ(registry->openKey(kClassesRoot, ".rar", missing), kRegBadKey);
  EXPECT_EQ(missing, 0u);
}

TEST_P(RegistryContractTest, QueryCutsTheValueToTheBuffer) {
  writeDatabase(database(kProductKeys));
  auto registry = open();
  std::string buffer(10, '#');
  // Room for five bytes holds four characters and the NUL, so "txtfile" comes back as "txtf". The
  // cut is no error, the length reports the five bytes used, and the '#' characters after them
  // stay.
  long length = 5;
  ASSERT_EQ(registry->queryValue(kClassesRoot, ".txt", buffer, length), kRegSuccess);
  EXPECT_EQ(length, 5);
  EXPECT_EQ(buffer, std::string("txtf\0#####", 10));
}

TEST_P(RegistryContractTest, SetCreatesTheKeyAndRewritesTheFileKeepingTheRest) {
  writeDatabase(database(kProductKeys));
  {
    auto registry = open();
    ASSERT_EQ(registry->setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegSuccess);
    // The length of 0 does not cut the text: the whole value is read back below. None of the three
    // keys on this path exists beforehand.
    ASSERT_EQ(registry->setValue(kClassesRoot, ".arj\\shell\\open\\command", kRegSz, "C:\\A \"q\"", 0), kRegSuccess);
  }
  const std::string text = readDatabase();
  EXPECT_NE(text.find("@=\"C:\\\\A \\\"q\\\"\""), std::string::npos) << text;
  // Starts at 1 because entry 0 is the key whose value was just cleared. The other blocks must be
  // found byte for byte.
  for (std::size_t i = 1; i < kProductKeys.size(); ++i)
    EXPECT_NE(text.find(block(kProductKeys[i])), std::string::npos) << kProductKeys[i].name;
  for (const fs::directory_entry& entry : fs::directory_iterator(machine.root()))
    EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << "nothing left beside the file";

  auto reread = open();
  EXPECT_EQ(Query(*reread, ".zip"), "");
  EXPECT_EQ(Query(*reread, ".ARJ\\shell\\open\\command"), "C:\\A \"q\"");
  EXPECT_EQ(Query(*reread, ".arj\\shell"), "");
  EXPECT_EQ(Query(*reread, ".txt"), "txtfile");
  EXPECT_EQ(Query(*reread, "Cram-Box_auto_file\\shell\\open\\command"), "C:\\CB\\CRAM-BOX.EXE %1");
  RegKey zip = 0;
  // An empty value does not remove the key; it can still be opened.
  ASSERT_EQ(reread->openKey(kClassesRoot, ".zip", zip), kRegSuccess);
}

// A key that another program writes after the database was read stays: the
// change is made again on what the file holds then.
TEST_P(RegistryContractTest, AKeyWrittenMeanwhileByAnotherProgramStays) {
  writeDatabase(database(kProductKeys));
  auto registry = open();
  // Makes the registry read the file before the other program's write, otherwise there would be
  // nothing out of date to test.
  EXPECT_EQ(Query(*registry, ".zip"), "Cram-Box_auto_file");
  const std::string arj = block({".arj", "arjfile", ""});
  // The new block goes at the very end, behind Wine's tail as well, so the check with ends_with
  // holds for both formats.
  writeDatabase(database(kProductKeys) + arj);
  ASSERT_EQ(registry->deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegSuccess);
  EXPECT_EQ(Query(*registry, ".arj"), "arjfile");
  const std::string text = readDatabase();
  EXPECT_TRUE(text.ends_with(arj)) << text;
  EXPECT_EQ(text.find(block(kProductKeys[2])), std::string::npos) << text;

  // One that deletes the key meanwhile leaves nothing to delete.
  writeDatabase(database({}));
  // The registry saw .arj a moment ago, but the file no longer has it. The answer follows the
  // file, and the file is not rewritten.
  EXPECT_EQ(registry->deleteKey(kClassesRoot, ".arj"), kRegBadKey);
  EXPECT_EQ(readDatabase(), database({}));
}

TEST_P(RegistryContractTest, OfAKeyWrittenTwiceTheLastValueCounts) {
  writeDatabase(database({{".txt", "first", ""},
                          {".TXT", std::nullopt, "\"Other\"=\"x\""},
                          {".zip", "zip", ""},
                          {".zip", "last", ""}}));
  auto registry = open();
  EXPECT_EQ(Query(*registry, ".txt"), "first") << "a later block without a value leaves it";
  EXPECT_EQ(Query(*registry, ".zip"), "last");
  // The set and the delete each meet a key with two blocks. If only one of the .zip blocks were
  // deleted, the other would bring the key back on the next read.
  ASSERT_EQ(registry->setValue(kClassesRoot, ".txt", kRegSz, "new", 0), kRegSuccess);
  ASSERT_EQ(registry->deleteKey(kClassesRoot, ".zip"), kRegSuccess);
  auto reread = open();
  EXPECT_EQ(Query(*reread, ".zip"), "<error 2>") << "both blocks go";
  EXPECT_EQ(Query(*reread, ".txt"), "new");
}

TEST_P(RegistryContractTest, DeleteTakesTheSubkeysButNotAKeyThatOnlySharesThePrefix) {
  writeDatabase(database(kProductKeys));
  auto registry = open();
  // This local hides the fixture's open(), which is why the call further down is written
  // this->open().
  RegKey open = 0;
  ASSERT_EQ(registry->openKey(kClassesRoot, "Cram-Box_auto_file\\shell", open), kRegSuccess);
  ASSERT_EQ(registry->deleteKey(kClassesRoot, "CRAM-BOX_AUTO_FILE"), kRegSuccess);
  // The first delete was spelled in capitals and took the key, so the same key in its own spelling
  // is now missing.
  EXPECT_EQ(registry->deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegBadKey);
  std::string buffer(10, ' ');
  long length = 10;
  EXPECT_EQ(registry->queryValue(open, "", buffer, length), kRegBadKey) << "its key is gone";

  auto reread = this->open();
  EXPECT_EQ(Query(*reread, "Cram-Box_auto_file"), "<error 2>");
  EXPECT_EQ(Query(*reread, "Cram-Box_auto_file\\shell\\open\\command"), "<error 2>");
  EXPECT_EQ(Query(*reread, "Cram-Box_auto_file2"), "another program's type");
  EXPECT_EQ(Query(*reread, ".zip\\shell\\open\\command"), "C:\\CB\\CRAM-BOX.EXE \"%1\"");
}

// As in Windows, deleting a key leaves the key above it, even one that was
// there only as the path to it.
TEST_P(RegistryContractTest, TheKeyAboveADeletedKeyStays) {
  // Only the longest path is written, so Type and Type\shell exist merely because of it. A rewrite
  // that just dropped the block would lose them too.
  writeDatabase(database({{"Type\\shell\\open\\command", "x", ""}, {".txt", "txtfile", ""}}));
  ASSERT_EQ(open()->deleteKey(kClassesRoot, "Type\\shell\\open"), kRegSuccess);
  auto reread = open();
  EXPECT_EQ(Query(*reread, "Type\\shell"), "");
  EXPECT_EQ(Query(*reread, "Type\\shell\\open"), "<error 2>");
  EXPECT_EQ(Query(*reread, ".txt"), "txtfile");
}

TEST_P(RegistryContractTest, AReadOnlyFileIsNotReplacedAndTheChangeIsUndone) {
  const std::string before = database(kProductKeys);
  writeDatabase(before);
  // Takes the write bits from the file only, not from its directory.
  fs::permissions(file(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  auto registry = open();
  EXPECT_EQ(registry->deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegCantWrite);
  // Memory must go back to the state before the failed write, or later queries would report a
  // deletion that the file never got.
  EXPECT_EQ(Query(*registry, "Cram-Box_auto_file"), "Cram-Box Archive");
  EXPECT_EQ(readDatabase(), before);
}

TEST_P(RegistryContractTest, TheFileKeepsItsPermissions) {
  writeDatabase(database(kProductKeys));
  // Mode 0640 has to be carried over to the rewritten file instead of the mode a newly made file
  // would get.
  fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(open()->deleteKey(kClassesRoot, ".zip"), kRegSuccess);
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A dry run over it fails the same way.
TEST_P(RegistryContractTest, EveryCallOnAFileThatCannotBeReadFailsAndTheFileStays) {
  for (const std::string& text : GetParam().unreadable) {
    SCOPED_TRACE(text);
    writeDatabase(text);
    auto host = open();
    DryRunRegistry dry(*host);
    // The cast gives both list elements the type Registry*, which the braces need. The dry run
    // must return the host's own error instead of answering from an empty memory.
    for (Registry* registry : {host.get(), static_cast<Registry*>(&dry)}) {
      RegKey key = 0;
      EXPECT_EQ(registry->openKey(kClassesRoot, ".txt", key), kRegBadDb);
      EXPECT_EQ(Query(*registry, ".txt"), "<error 1>");
      EXPECT_EQ(registry->setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegBadDb);
      EXPECT_EQ(registry->deleteKey(kClassesRoot, ".txt"), kRegBadDb);
      // Even closing the root handle fails, although it succeeds on a readable database.
      EXPECT_EQ(registry->closeKey(kClassesRoot), kRegBadDb);
    }
    EXPECT_EQ(readDatabase(), text);
  }
}

TEST_P(RegistryContractTest, ALinkInPlaceOfTheFileIsNotFollowed) {
  const fs::path elsewhere = machine.root() / "elsewhere.reg";
  std::ofstream(elsewhere, std::ios::binary) << database(kProductKeys);
  // The link leads to a database that is perfectly readable, so the refusal can only come from the
  // link itself. It must also still be a link after the set, not replaced by a new file.
  fs::create_symlink(elsewhere, file());
  auto registry = open();
  EXPECT_EQ(Query(*registry, ".txt"), "<error 1>");
  EXPECT_EQ(registry->setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegBadDb);
  EXPECT_TRUE(fs::is_symlink(file()));
}

// A dry run over the machine's database: changes stay in memory, later calls
// see them, and the file stays as it was.
class DryRunRegistryTest : public RegistryContractTest {
 protected:
  void SetUp() override {
    writeDatabase(database(kProductKeys));
    host = open();
    dry = std::make_unique<DryRunRegistry>(*host);
  }
  // Runs after every test of this suite, so no single test has to check that the file is
  // untouched.
  void TearDown() override { EXPECT_EQ(readDatabase(), database(kProductKeys)); }

  // The dry run refers to this registry, so it is declared first and destroyed last.
  std::unique_ptr<Registry> host;
  std::unique_ptr<DryRunRegistry> dry;
};

TEST_P(DryRunRegistryTest, ChangesStayInMemory) {
  // Clearing a value and deleting a key must look different afterwards: the first reads as empty,
  // the second as missing.
  ASSERT_EQ(dry->setValue(kClassesRoot, ".zip", kRegSz, "", 0), kRegSuccess);
  ASSERT_EQ(dry->deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegSuccess);
  EXPECT_EQ(Query(*dry, ".zip"), "");
  EXPECT_EQ(Query(*dry, "Cram-Box_auto_file"), "<error 2>");
}

TEST_P(DryRunRegistryTest, ADeletedKeyTakesItsSubkeysUntilOneIsSetAgain) {
  // The deletion has to hide keys that the host database still holds, in any spelling and at any
  // depth.
  ASSERT_EQ(dry->deleteKey(kClassesRoot, "cram-box_AUTO_file"), kRegSuccess);
  RegKey key = 0;
  EXPECT_EQ(dry->openKey(kClassesRoot, "Cram-Box_auto_file\\shell\\open\\command", key), kRegBadKey);
  EXPECT_EQ(key, 0u);
  EXPECT_EQ(Query(*dry, "Cram-Box_auto_file2"), "another program's type") << "it only shares the prefix";
  EXPECT_EQ(dry->deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegBadKey) << "gone already";

  // The explicit length keeps the NUL and the text after it in the string; a plain literal would
  // end at "new".
  const std::string withNul("new\0old", 7);
  ASSERT_EQ(dry->setValue(kClassesRoot, "Cram-Box_auto_file\\shell", kRegSz, withNul, 7), kRegSuccess);
  EXPECT_EQ(Query(*dry, "Cram-Box_auto_file\\shell"), "new") << "the text ends at its NUL";
  EXPECT_EQ(Query(*dry, "Cram-Box_auto_file"), "") << "made again as its parent, without the old value";
  // Setting shell again must not uncover what the host still holds below it: the deletion goes on
  // hiding open\command.
  EXPECT_EQ(Query(*dry, "Cram-Box_auto_file\\shell\\open\\command"), "<error 2>");
  // This time the keys exist only in memory, and deleting the parent must take the subkey there as
  // well.
  ASSERT_EQ(dry->deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegSuccess);
  EXPECT_EQ(Query(*dry, "Cram-Box_auto_file\\shell"), "<error 2>");
}

TEST_P(DryRunRegistryTest, ASetKeyIsThereWithTheKeysAboveIt) {
  ASSERT_EQ(dry->setValue(kClassesRoot, ".rar\\shell\\open\\command", kRegSz, "x", 1), kRegSuccess);
  RegKey rar = 0, shell = 0;
  // Only the longest path was set, yet .rar and .rar\shell open as keys of their own, and a query
  // can go on from their handles.
  ASSERT_EQ(dry->openKey(kClassesRoot, ".RAR", rar), kRegSuccess);
  ASSERT_EQ(dry->openKey(rar, "shell", shell), kRegSuccess);
  EXPECT_EQ(Query(*dry, ".rar"), "");
  std::string value(10, ' ');
  // Just enough for "x" and its NUL, so nothing is cut.
  long length = 2;
  ASSERT_EQ(dry->queryValue(shell, "open\\command", value, length), kRegSuccess);
  EXPECT_EQ(value.substr(0, 2), std::string("x\0", 2));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(dry->closeKey(shell), kRegSuccess);
  EXPECT_EQ(dry->closeKey(shell), kRegBadKey);
  EXPECT_EQ(dry->queryValue(shell, "", value, length), kRegBadKey);
  // The root handle was never opened, and closing it is still a success.
  EXPECT_EQ(dry->closeKey(kClassesRoot), kRegSuccess);
}

TEST_P(DryRunRegistryTest, RefusesWhatTheDatabaseWouldRefuse) {
  // The dry run has to refuse by itself, since nothing is passed on for writing that could fail
  // later. Paths with an empty part, from a doubled or leading backslash, are bad keys, and a type
  // other than text gives the write error instead. The query at the end shows that no refused call
  // left a trace.
  EXPECT_EQ(dry->setValue(kClassesRoot, "", kRegSz, "x", 1), kRegBadKey) << "the root has no value of its own";
  EXPECT_EQ(dry->deleteKey(kClassesRoot, ""), kRegBadKey);
  EXPECT_EQ(dry->deleteKey(kClassesRoot, ".rar"), kRegBadKey);
  EXPECT_EQ(dry->setValue(kClassesRoot, ".zip\\\\shell", kRegSz, "x", 1), kRegBadKey);
  EXPECT_EQ(dry->setValue(kClassesRoot, "\\.zip", kRegSz, "x", 1), kRegBadKey);
  EXPECT_EQ(dry->setValue(kClassesRoot, ".zip", 4, "x", 1), kRegCantWrite) << "text values only";
  EXPECT_EQ(dry->setValue(0x7777, "", kRegSz, "x", 1), kRegBadKey) << "no such handle";
  EXPECT_EQ(Query(*dry, ".zip"), "Cram-Box_auto_file");
}

// GoogleTest allows only letters, digits and underscores in these names, so a new format needs a
// name that fits.
auto FormatName = [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Formats, RegistryContractTest, ::testing::ValuesIn(kFormats), FormatName);
INSTANTIATE_TEST_SUITE_P(Formats, DryRunRegistryTest, ::testing::ValuesIn(kFormats), FormatName);

// A rewrite of registry.reg is the file as it was but for the keys the call
// changed: line breaks, continued values, duplicate keys and the blanks
// between keys stay.
TEST_F(RegistryFileTest, ARegeditRewriteChangesOnlyTheKeysItChanges) {
  // One rewrite: the file's text, the call to make and the exact text expected. The change returns
  // the registry's code so that the loop can check it.
  struct Row {
    const char* name;
    std::string before;
    std::function<long(Registry&)> change;
    std::string after;
  };
  auto clearZip = [](Registry& r) { return r.setValue(kClassesRoot, ".zip", kRegSz, "", 0); };
  auto deleteType = [](Registry& r) { return r.deleteKey(kClassesRoot, "Cram-Box_auto_file"); };
  // Includes the blank line after the key, because deleting the key removes that line with it.
  const std::string type = "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file]\r\n@=\"Cram-Box Archive\"\r\n\r\n";
  const Row rows[] = {
      {"a value continued after a backslash, twice rewritten",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.bin]\r\n\"Data\"=hex:01,02,\\\r\n  03,04\r\n\"End\"=hex:05,\\\r\n\r\n" + type,
       [&](Registry& r) {
         // Deletes first and then sets, so the second rewrite works on the text the first one
         // left. A failed delete returns its code at once and the loop's check reports it.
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
      {"the keys on the path to a new key are written",
       "REGEDIT4\r\n\r\n",
       [](Registry& r) { return r.setValue(kClassesRoot, ".arj\\shell", kRegSz, "s", 0); },
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.arj]\r\n\r\n[HKEY_CLASSES_ROOT\\.arj\\shell]\r\n@=\"s\"\r\n\r\n"},
      {"a key above a deleted one that was only its path is written",
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"a\"\r\n\r\n[HKEY_CLASSES_ROOT\\T\\shell]\r\n@=\"s\"\r\n\r\n",
       [](Registry& r) { return r.deleteKey(kClassesRoot, "T\\shell"); },
       "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.txt]\r\n@=\"a\"\r\n\r\n[HKEY_CLASSES_ROOT\\T]\r\n\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeDatabase(row.before);
    // Each row gets a fresh registry, so nothing read for the row before is left in memory.
    HostRegistry registry(config);
    // A failing change ends the whole test here, and the rows after it are not run.
    ASSERT_EQ(row.change(registry), kRegSuccess);
    EXPECT_EQ(readDatabase(), row.after);
  }
}

TEST_F(RegistryFileTest, AMissingRegistryRegIsAnEmptyDatabaseThatTheFirstChangeWrites) {
  HostRegistry registry(config);
  // Error 2 and not 1: without a file the database counts as empty, not as unreadable. A delete
  // that finds nothing must not create the file either; only the set does.
  EXPECT_EQ(Query(registry, ".zip"), "<error 2>");
  EXPECT_EQ(registry.deleteKey(kClassesRoot, "Cram-Box_auto_file"), kRegBadKey);
  EXPECT_FALSE(fs::exists(file()));
  ASSERT_EQ(registry.setValue(kClassesRoot, ".zip", kRegSz, "x", 1), kRegSuccess);
  EXPECT_EQ(readDatabase(), "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT\\.zip]\r\n@=\"x\"\r\n\r\n");
}

class WineRegistryTest : public RegistryFileTest {
 protected:
  // Selects the Wine format, so the inherited open() returns a WineRegistry with the fixed clock.
  WineRegistryTest() : RegistryFileTest(RegistryFormat::Wine) {}
};

// A rewrite of system.reg is the file as it was but for the keys the call
// changed, which get the time of the change as Wine dates them.
TEST_F(WineRegistryTest, ARewriteChangesOnlyTheKeysItChangesAndDatesThem) {
  struct Row {
    const char* name;
    std::string before;
    std::function<long(Registry&)> change;
    std::string after;
  };
  const std::string head = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
  const std::string txt = "\n[Software\\\\Classes\\\\.txt] 1703400000\n#time=1da36f0ba2e4000\n@=\"txtfile\"\n";
  // Has no #time line, so a rewrite that added one to a key it did not change would fail the
  // comparison.
  const std::string select = "\n[System\\\\Select] 1703400000\n\"Current\"=dword:00000001\n";
  // The two keys in between, Type\shell and Type\shell\open, are not written. Deleting the command
  // below them therefore has to write Type\shell\open, while Type keeps its old time.
  const std::string type =
      "\n[Software\\\\Classes\\\\Type] 1703400000\n#time=1da36f0ba2e4000\n@=\"Cram-Box Archive\"\n"
      "\n[Software\\\\Classes\\\\Type\\\\shell\\\\open\\\\command] 1703400000\n#time=1da36f0ba2e4000\n@=\"x\"\n";
  // In the first row the heading "] 5" gets the new time and a #time line, and the two-line hex
  // value becomes one text line in the same place. Unlike REGEDIT4, a new deep key is written
  // without the keys above it; a parent that is already written gets dated. In the last row byte
  // 0x80 becomes \x20ac, the euro sign's Unicode number, and its literal is split so that the
  // digit 1 does not join the hex escape.
  const Row rows[] = {
      {"a value in place of the old one, continued lines and all",
       head + txt + "\n[Software\\\\Classes\\\\.zip] 5\n#class=\"c\"\n\"A\"=\"a\"\n@=hex(2):41,00,\\\n  00,00\n\"B\"=\"b\"\n" + select,
       [](Registry& r) { return r.setValue(kClassesRoot, ".ZIP", kRegSz, "Cram-Box_auto_file", 0); },
       head + txt + "\n[Software\\\\Classes\\\\.zip] " + kNowStamps + "#class=\"c\"\n\"A\"=\"a\"\n@=\"Cram-Box_auto_file\"\n\"B\"=\"b\"\n" + select},
      {"a new key after the last class, only it written",
       head + txt + select,
       [](Registry& r) { return r.setValue(kClassesRoot, ".zip\\shell\\open\\command", kRegSz, "C:\\CB \"%1\"", 0); },
       head + txt + "\n[Software\\\\Classes\\\\.zip\\\\shell\\\\open\\\\command] " + kNowStamps + "@=\"C:\\\\CB \\\"%1\\\"\"\n" + select},
      {"a new subkey after its parent's last, which it dates",
       head + "\n[Software\\\\Classes\\\\.zip] 1\n@=\"z\"\n" + txt,
       [](Registry& r) { return r.setValue(kClassesRoot, ".zip\\shell", kRegSz, "s", 0); },
       head + "\n[Software\\\\Classes\\\\.zip] " + kNowStamps + "@=\"z\"\n\n[Software\\\\Classes\\\\.zip\\\\shell] " + kNowStamps +
           "@=\"s\"\n" + txt},
      {"a deleted key goes with its subkeys and the blank lines before them",
       head + type + txt + select,
       [](Registry& r) { return r.deleteKey(kClassesRoot, "type"); },
       head + txt + select},
      {"the key above a deleted one, left without subkeys, is written",
       head + type + txt,
       [](Registry& r) { return r.deleteKey(kClassesRoot, "Type\\shell\\open\\command"); },
       head + "\n[Software\\\\Classes\\\\Type] 1703400000\n#time=1da36f0ba2e4000\n@=\"Cram-Box Archive\"\n" +
           "\n[Software\\\\Classes\\\\Type\\\\shell\\\\open] " + kNowStamps + txt},
      {"the key above a deleted one is dated",
       head + "\n[Software\\\\Classes\\\\.zip] 1\n@=\"z\"\n\n[Software\\\\Classes\\\\.zip\\\\shell] 1\n@=\"s\"\n" + txt,
       [](Registry& r) { return r.deleteKey(kClassesRoot, ".zip\\shell"); },
       head + "\n[Software\\\\Classes\\\\.zip] " + kNowStamps + "@=\"z\"\n" + txt},
      {"keys of other branches and of similar names are not classes",
       head + "\n[Software\\\\ClassesX\\\\.zip] 1\n@=\"a\"\n\n[Software\\\\Wine\\\\.zip] 1\n@=\"b\"\n",
       [](Registry& r) { return r.setValue(kClassesRoot, ".zip", kRegSz, "c", 0); },
       head + "\n[Software\\\\ClassesX\\\\.zip] 1\n@=\"a\"\n\n[Software\\\\Wine\\\\.zip] 1\n@=\"b\"\n" +
           "\n[Software\\\\Classes\\\\.zip] " + kNowStamps + "@=\"c\"\n"},
      {"ANSI texts as Wine escapes them",
       head + txt,
       [](Registry& r) { return r.setValue(kClassesRoot, "caf\xe9", kRegSz, "\x80" "1\t", 0); },
       head + txt + "\n[Software\\\\Classes\\\\caf\\xe9] " + kNowStamps + "@=\"\\x20ac1\\t\"\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    writeDatabase(row.before);
    // Goes through open() to get the fixed clock; with the real time the expected stamps could not
    // match.
    auto registry = open();
    ASSERT_EQ(row.change(*registry), kRegSuccess);
    EXPECT_EQ(readDatabase(), row.after);
  }
}

TEST_F(WineRegistryTest, SettingTheValueAKeyHoldsLeavesTheFileAlone) {
  writeDatabase(WineFile(kProductKeys));
  // The inode number tells a file left alone from one replaced by a copy with the same text, which
  // comparing contents could not.
  struct stat before {};
  ASSERT_EQ(stat(file().c_str(), &before), 0);
  ASSERT_EQ(open()->setValue(kClassesRoot, ".zip", kRegSz, "Cram-Box_auto_file", 0), kRegSuccess);
  struct stat after {};
  ASSERT_EQ(stat(file().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "not replaced";
  EXPECT_EQ(readDatabase(), WineFile(kProductKeys));
}

// A prefix without its system.reg is no prefix: the database is not made.
TEST_F(WineRegistryTest, AMissingSystemRegIsNeverMade) {
  auto registry = open();
  // Error 1, where a missing registry.reg gives 2: a missing system.reg counts as unreadable, so
  // the set is refused as well.
  EXPECT_EQ(Query(*registry, ".zip"), "<error 1>");
  EXPECT_EQ(registry->setValue(kClassesRoot, ".zip", kRegSz, "x", 1), kRegBadDb);
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(WineRegistryTest, ADefaultValueThatIsNoTextCannotBeRead) {
  // One file holds both keys, so the error for .bin belongs to its value and not to the database.
  // A str(2) value does count as text and comes back with %A% unexpanded.
  writeDatabase(WineFile({{".bin", std::nullopt, "@=dword:00000001"}, {".exp", std::nullopt, "@=str(2):\"%A%\""}}));
  auto registry = open();
  EXPECT_EQ(Query(*registry, ".bin"), "<error 1>");
  EXPECT_EQ(Query(*registry, ".exp"), "%A%");
}

}  // namespace
}  // namespace removecb
