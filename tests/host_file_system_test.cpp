#include "host/host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/lock_holder.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using test::FileSetup;
using test::LockHolder;
using test::MachineDir;

class HostFileSystemTest : public ::testing::Test {
 protected:
  std::string found(std::string_view pattern, unsigned mask) {
    std::string name = "unset";
    EXPECT_EQ(files.find(pattern, mask, name), kNoError) << pattern;
    return name;
  }
  unsigned attributesOf(std::string_view path) {
    unsigned attributes = 0xFFFF;
    EXPECT_EQ(files.attributes(path, attributes), kNoError) << path;
    return attributes;
  }
  std::string xattrOf(std::string_view path) {
    char buffer[64];
    ssize_t n = getxattr(machine.host(path).c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
  }
  void requireXattrs() {
    if (!test::HostSupportsXattrs(machine.root())) GTEST_SKIP() << "no extended attributes here";
  }

  MachineDir machine;
  HostFileSystem files{machine.config()};
};

TEST_F(HostFileSystemTest, NamesMatchWithoutLetterCaseInAnySpelling) {
  machine.writeFile("C:\\Windows\\Caf\xE9.txt", "abc");  // é, stored as UTF-8
  for (std::string_view spelling :
       {"C:\\WINDOWS\\CAF\xC9.TXT", "c:/windows/caf\xE9.txt", "\\Windows\\Caf\xE9.txt",
        "windows\\CAF\xC9.txt", "C:WINDOWS\\\\caf\xE9.TXT", "C:\\.\\WINDOWS\\.\\caf\xE9.txt"}) {
    EXPECT_EQ(found(spelling, kMaskFiles), "Caf\xE9.txt") << spelling;
    std::string content;
    EXPECT_EQ(files.readAll(spelling, content), kNoError) << spelling;
    EXPECT_EQ(content, "abc");
  }
  // é and E are different letters.
  EXPECT_EQ(found("C:\\WINDOWS\\CAFE.TXT", kMaskFiles), "");
}

TEST_F(HostFileSystemTest, NewFileKeepsItsSpellingAndExistingOneIsReplacedInPlace) {
  machine.makeDirectory("C:\\Windows");
  ASSERT_EQ(files.writeAll("C:\\WINDOWS\\New\xC9.ini", "1"), kNoError);
  EXPECT_TRUE(fs::exists(machine.root() / "drive_c" / "Windows" / "New\xC3\x89.ini"));
  ASSERT_EQ(files.writeAll("c:\\windows\\NEW\xC9.INI", "2"), kNoError);
  EXPECT_EQ(machine.readFile("C:\\Windows\\New\xC9.ini"), "2");
  EXPECT_EQ(std::distance(fs::directory_iterator(machine.host("C:\\Windows")), fs::directory_iterator()), 1);
}

TEST_F(HostFileSystemTest, NamesEqualButForCaseResolveToTheFirstInHostOrder) {
  machine.writeFile("C:\\a.txt", "lower");
  machine.writeFile("C:\\A.TXT", "upper");
  std::string content;
  ASSERT_EQ(files.readAll("C:\\a.TxT", content), kNoError);
  EXPECT_EQ(content, "upper");
  EXPECT_EQ(found("C:\\a.txt", kMaskFiles), "A.TXT");
}

TEST_F(HostFileSystemTest, DotDotNeverClimbsAboveTheDrive) {
  machine.writeFile("C:\\WINDOWS\\WIN.INI", "win");
  std::ofstream(machine.root() / "outside.txt") << "secret";
  EXPECT_EQ(found("C:\\..\\..\\WINDOWS\\..\\WINDOWS\\WIN.INI", kMaskFiles), "WIN.INI");
  EXPECT_EQ(found("C:\\..\\outside.txt", kMaskFiles), "");
  std::string content;
  EXPECT_EQ(files.readAll("C:\\..\\outside.txt", content), kFileNotFound);
  EXPECT_EQ(files.remove("C:\\..\\..\\outside.txt"), kFileNotFound);
  EXPECT_TRUE(fs::exists(machine.root() / "outside.txt"));
}

TEST_F(HostFileSystemTest, SymbolicLinksAndUnspellableNamesAreNotThere) {
  fs::path outside = machine.root() / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "f.txt") << "secret";
  fs::create_symlink(outside / "f.txt", machine.host("C:\\link.txt"));
  fs::create_directory_symlink(outside, machine.host("C:\\linkdir"));
  std::ofstream(machine.host("C:\\") / "bad\xFF.txt") << "x";  // not UTF-8
  std::ofstream(machine.host("C:\\") / "a\\b") << "x";         // a backslash in the name

  EXPECT_EQ(found("C:\\", kMaskFiles), "");
  EXPECT_EQ(found("C:\\link.txt", kMaskFiles), "");
  EXPECT_EQ(found("C:\\linkdir", kMaskFilesAndDirectories), "");
  EXPECT_EQ(found("C:\\linkdir\\", kMaskFilesAndDirectories), "");
  std::string content;
  EXPECT_EQ(files.readAll("C:\\link.txt", content), kFileNotFound);
  EXPECT_EQ(files.readAll("C:\\linkdir\\f.txt", content), kPathNotFound);
  EXPECT_EQ(files.remove("C:\\link.txt"), kFileNotFound);
  EXPECT_EQ(files.setAttributes("C:\\linkdir\\f.txt", kAttrReadOnly), kPathNotFound);
  EXPECT_EQ(files.removeDirectory("C:\\linkdir"), kPathNotFound);
  // Writing by the link's name must neither follow nor replace it.
  EXPECT_TRUE(files.writeAll("C:\\link.txt", "new"));
  EXPECT_TRUE(fs::is_symlink(machine.host("C:\\link.txt")));
  EXPECT_TRUE(files.writeAll("C:\\linkdir\\f.txt", "new"));
  std::ifstream in(outside / "f.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
}

TEST_F(HostFileSystemTest, BadNamesAreRefusedByEveryOperation) {
  machine.writeFile("C:\\a.txt", "x");
  for (std::string_view path : {"C:\\*.txt", "C:\\a?.txt", "C:\\<a", "C:\\a>b", "C:\\a|b",
                                "C:\\\"a\"", "C:\\a\x01.txt", "C:\\dir:x\\a.txt", "1:\\a.txt",
                                "C:\\a.txt\t", "*:\\a.txt"}) {
    std::string text;
    unsigned attributes = 0;
    std::uint64_t bytes = 0;
    FileTime time;
    FileHandle handle = -1;
    EXPECT_EQ(files.find(path, kMaskFilesAndDirectories, text), kBadFileName) << path;
    EXPECT_EQ(files.attributes(path, attributes), kBadFileName) << path;
    EXPECT_EQ(files.setAttributes(path, 0), kBadFileName) << path;
    EXPECT_EQ(files.remove(path), kBadFileName) << path;
    EXPECT_EQ(files.removeDirectory(path), kBadFileName) << path;
    EXPECT_EQ(files.openForReading(path, handle), kBadFileName) << path;
    EXPECT_EQ(files.length(path, bytes), kBadFileName) << path;
    EXPECT_EQ(files.modified(path, time), kBadFileName) << path;
    EXPECT_EQ(files.readAll(path, text), kBadFileName) << path;
    EXPECT_EQ(files.writeAll(path, "x"), kBadFileName) << path;
    EXPECT_EQ(files.copy("C:\\a.txt", path), kBadFileName) << path;
  }
}

TEST_F(HostFileSystemTest, UnmappedDrivesAndUncPathsAreUnavailable) {
  machine.addDrive('D');
  machine.writeFile("D:\\data.txt", "d");
  HostFileSystem withD(machine.config());
  std::string name;
  EXPECT_EQ(withD.find("d:\\DATA.TXT", kMaskFiles, name), kNoError);
  EXPECT_EQ(name, "data.txt");
  EXPECT_EQ(files.find("D:\\data.txt", kMaskFiles, name), kDeviceUnavailable);
  EXPECT_EQ(files.writeAll("E:\\new.txt", "x"), kDeviceUnavailable);
  EXPECT_EQ(files.readAll("\\\\server\\share\\a.txt", name), kDeviceUnavailable);
  EXPECT_EQ(files.find("//server/share/", kMaskFiles, name), kDeviceUnavailable);
}

TEST_F(HostFileSystemTest, MasksAdmitAttributesAsDosSearchesDo) {
  requireXattrs();
  machine.writeFile("C:\\D\\HIDDEN.TXT", "", FileSetup{kAttrHidden});
  machine.writeFile("C:\\D\\SYSTEM.TXT", "", FileSetup{kAttrSystem});
  machine.writeFile("C:\\D\\RDONLY.TXT", "", FileSetup{kAttrReadOnly | kAttrArchive});
  machine.makeDirectory("C:\\D\\SUB");
  struct Case {
    const char* path;
    unsigned mask;
    const char* expected;
  } cases[] = {
      {"C:\\D\\HIDDEN.TXT", kMaskFiles, "HIDDEN.TXT"},
      {"C:\\D\\HIDDEN.TXT", kAttrReadOnly, ""},
      {"C:\\D\\SYSTEM.TXT", kMaskFiles, "SYSTEM.TXT"},
      {"C:\\D\\SYSTEM.TXT", kMaskFilesAndDirectories, ""},
      {"C:\\D\\RDONLY.TXT", kAttrNormal, "RDONLY.TXT"},
      {"C:\\D\\SUB", kMaskFiles, ""},
      {"C:\\D\\SUB", kMaskFilesAndDirectories, "SUB"},
      {"C:\\D\\", kMaskFiles, "HIDDEN.TXT"},
      {"C:\\D\\", kAttrNormal, "RDONLY.TXT"},
      {"C:\\D\\", kMaskFilesAndDirectories, "."},
      {"C:\\D\\SUB\\", kMaskFiles, ""},
      {"C:\\D\\SUB\\", kMaskFilesAndDirectories, "."},
      {"C:\\D\\MISSING\\", kMaskFilesAndDirectories, ""},
      {"C:\\D\\MISSING\\X\\Y.TXT", kMaskFiles, ""},
      {"C:\\D\\HIDDEN.TXT\\", kMaskFilesAndDirectories, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(found(c.path, c.mask), c.expected) << c.path << " mask " << c.mask;
}

TEST_F(HostFileSystemTest, ListingHoldsEveryAdmittedEntryInTheOrderFindTakes) {
  requireXattrs();
  machine.writeFile("C:\\D\\b.txt", "");
  machine.writeFile("C:\\D\\A.TXT", "", FileSetup{kAttrHidden});
  machine.writeFile("C:\\D\\C.SYS", "", FileSetup{kAttrSystem});
  machine.makeDirectory("C:\\D\\SUB");
  fs::create_symlink("b.txt", machine.host("C:\\D\\LINK"));
  using Names = std::vector<std::string>;
  struct Case {
    const char* directory;
    unsigned mask;
    Names expected;
  } cases[] = {
      {"C:\\D", kMaskFiles, {"A.TXT", "C.SYS", "b.txt"}},
      {"c:/d/", kAttrNormal, {"b.txt"}},
      {"C:\\D\\", kMaskFilesAndDirectories, {".", "A.TXT", "SUB", "b.txt"}},
      {"C:\\D\\SUB", kMaskEverything, {"."}},
  };
  for (const Case& c : cases) {
    Names names{"unset"};
    EXPECT_EQ(files.list(c.directory, c.mask, names), kNoError) << c.directory;
    EXPECT_EQ(names, c.expected) << c.directory << " mask " << c.mask;
    EXPECT_EQ(found(c.directory + std::string("\\"), c.mask), c.expected.front()) << "find takes the first";
  }
  Names names;
  EXPECT_EQ(files.list("C:\\D\\NONE", kMaskEverything, names), kPathNotFound);
  EXPECT_EQ(files.list("C:\\D\\b.txt", kMaskEverything, names), kPathNotFound);
  EXPECT_EQ(files.list("C:\\D\\LINK", kMaskEverything, names), kPathNotFound);
  EXPECT_EQ(files.list("Q:\\", kMaskEverything, names), kDeviceUnavailable);
}

TEST_F(HostFileSystemTest, AttributesLiveInTheWriteBitAndTheXattr) {
  requireXattrs();
  machine.writeFile("C:\\F.TXT", "x");
  machine.makeDirectory("C:\\DIR");
  EXPECT_EQ(attributesOf("C:\\F.TXT"), kAttrNormal);
  EXPECT_EQ(attributesOf("C:\\DIR"), kAttrDirectory);
  EXPECT_EQ(attributesOf("C:\\"), kAttrDirectory);

  unsigned all = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;
  ASSERT_EQ(files.setAttributes("c:\\f.txt", all), kNoError);
  EXPECT_EQ(attributesOf("C:\\F.TXT"), all);
  EXPECT_EQ(xattrOf("C:\\F.TXT"), "0x26");
  EXPECT_EQ(fs::status(machine.host("C:\\F.TXT")).permissions() & fs::perms::owner_write, fs::perms::none);

  ASSERT_EQ(files.setAttributes("C:\\F.TXT", kAttrNormal), kNoError);
  EXPECT_EQ(attributesOf("C:\\F.TXT"), kAttrNormal);
  EXPECT_EQ(xattrOf("C:\\F.TXT"), "");
  EXPECT_NE(fs::status(machine.host("C:\\F.TXT")).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(HostFileSystemTest, XattrValuesOfOtherWritersAreRead) {
  requireXattrs();
  machine.writeFile("C:\\F.TXT", "x");
  struct Case {
    std::string value;
    unsigned expected;
  } cases[] = {
      {std::string("0x22\0\x03\x00\x01", 8), kAttrHidden | kAttrArchive},  // text, NUL, binary record
      {"0x4", kAttrSystem},
      {"0x21", kAttrArchive},  // read-only comes from the write bit alone
      {"0x30", kAttrArchive},  // so does the directory bit
      {"junk", kAttrNormal},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(setxattr(machine.host("C:\\F.TXT").c_str(), "user.DOSATTRIB", c.value.data(), c.value.size(), 0), 0);
    EXPECT_EQ(attributesOf("C:\\F.TXT"), c.expected) << c.value;
  }
}

TEST_F(HostFileSystemTest, DateIsTheLocalTimeToTheSecond) {
  const char* old = std::getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", "XYZ-3", 1);  // three hours east of UTC, no daylight saving
  tzset();
  machine.writeFile("C:\\F.TXT", "12345");
  struct timespec times[2] = {{839939130, 0}, {839939130, 0}};  // 1996-08-13 12:25:30 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, machine.host("C:\\F.TXT").c_str(), times, 0), 0);
  FileTime time;
  Err e = files.modified("C:\\F.TXT", time);
  old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
  ASSERT_EQ(e, kNoError);
  EXPECT_EQ(time, (FileTime{1996, 8, 13, 15, 25, 30}));
  std::uint64_t bytes = 0;
  ASSERT_EQ(files.length("C:\\F.TXT", bytes), kNoError);
  EXPECT_EQ(bytes, 5u);
}

// In use as a file shared for reading is on Windows: it is read and copied
// from, but not deleted, written or copied over.
TEST_F(HostFileSystemTest, FileLockedByAnotherProcessIsReadButNotChanged) {
  machine.writeFile("C:\\SRC.TXT", "src");
  for (auto kind : {LockHolder::kFlock, LockHolder::kFcntl}) {
    machine.writeFile("C:\\LOCKED.TXT", "old");
    LockHolder holder(machine.host("C:\\LOCKED.TXT"), kind);
    ASSERT_TRUE(holder.locked());
    FileHandle handle = -1;
    std::string content;
    ASSERT_EQ(files.openForReading("C:\\LOCKED.TXT", handle), kNoError) << kind;
    EXPECT_EQ(files.close(handle), kNoError);
    EXPECT_EQ(files.readAll("C:\\LOCKED.TXT", content), kNoError) << kind;
    EXPECT_EQ(content, "old");
    EXPECT_EQ(files.copy("C:\\LOCKED.TXT", "C:\\COPY.TXT"), kNoError) << kind;
    EXPECT_EQ(machine.readFile("C:\\COPY.TXT"), "old");
    EXPECT_EQ(files.remove("C:\\LOCKED.TXT"), kPermissionDenied) << kind;
    EXPECT_EQ(files.writeAll("C:\\LOCKED.TXT", "new"), kPermissionDenied) << kind;
    EXPECT_EQ(files.copy("C:\\SRC.TXT", "C:\\LOCKED.TXT"), kPermissionDenied) << kind;
    EXPECT_EQ(machine.readFile("C:\\LOCKED.TXT"), "old");
    holder.letGo();
    EXPECT_EQ(files.remove("C:\\LOCKED.TXT"), kNoError) << kind;
  }
}

TEST_F(HostFileSystemTest, ReplacingIsAtomicAndKeepsTheTargetsAttributes) {
  requireXattrs();
  machine.writeFile("C:\\WIN.INI", "old", FileSetup{kAttrHidden | kAttrArchive});
  fs::permissions(machine.host("C:\\WIN.INI"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Another program's extended attribute stays with the file too.
  ASSERT_EQ(setxattr(machine.host("C:\\WIN.INI").c_str(), "user.origin", "mine", 4, 0), 0);
  machine.writeFile("C:\\SRC.TXT", "copied");
  FileHandle reader = -1;
  ASSERT_EQ(files.openForReading("C:\\WIN.INI", reader), kNoError);

  ASSERT_EQ(files.writeAll("C:\\win.ini", "new"), kNoError);
  EXPECT_EQ(machine.readFile("C:\\WIN.INI"), "new");
  char buffer[8] = {};
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 3);  // a reader keeps the whole old file
  EXPECT_STREQ(buffer, "old");
  EXPECT_EQ(attributesOf("C:\\WIN.INI"), kAttrHidden | kAttrArchive);
  EXPECT_EQ(fs::status(machine.host("C:\\WIN.INI")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_EQ(files.copy("C:\\SRC.TXT", "C:\\WIN.INI"), kNoError);
  EXPECT_EQ(machine.readFile("C:\\WIN.INI"), "copied");
  EXPECT_EQ(attributesOf("C:\\WIN.INI"), kAttrHidden | kAttrArchive);
  char origin[8] = {};
  EXPECT_EQ(getxattr(machine.host("C:\\WIN.INI").c_str(), "user.origin", origin, sizeof origin), 4);
  EXPECT_STREQ(origin, "mine");
  ASSERT_EQ(files.copy("C:\\SRC.TXT", "C:\\BACKUP.001"), kNoError);
  EXPECT_EQ(machine.readFile("C:\\BACKUP.001"), "copied");

  // No temporary file is left beside the targets.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(machine.host("C:\\"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"BACKUP.001", "SRC.TXT", "WIN.INI"}));
  EXPECT_EQ(files.close(reader), kNoError);
}

TEST_F(HostFileSystemTest, ReadOnlyTargetIsNotReplacedOrRemoved) {
  machine.writeFile("C:\\SRC.TXT", "src");
  machine.writeFile("C:\\RO.TXT", "old", FileSetup{kAttrReadOnly});
  EXPECT_EQ(files.writeAll("C:\\RO.TXT", "new"), kPermissionDenied);
  EXPECT_EQ(files.copy("C:\\SRC.TXT", "C:\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(files.remove("C:\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(machine.readFile("C:\\RO.TXT"), "old");
  ASSERT_EQ(files.setAttributes("C:\\RO.TXT", kAttrNormal), kNoError);
  EXPECT_EQ(files.remove("C:\\RO.TXT"), kNoError);
  EXPECT_FALSE(machine.exists("C:\\RO.TXT"));
}

TEST_F(HostFileSystemTest, MissingAndMisplacedEntriesGiveTheirErrors) {
  machine.writeFile("C:\\DIR\\F.TXT", "x");
  machine.makeDirectory("C:\\DIR\\SUB");
  machine.makeDirectory("C:\\EMPTY");
  machine.makeDirectory("C:\\LINKONLY");
  fs::create_symlink("/etc/passwd", machine.host("C:\\LINKONLY\\l"));
  std::string text;
  unsigned attributes = 0;
  std::uint64_t bytes = 0;
  FileHandle handle = -1;

  EXPECT_EQ(files.remove("C:\\NONE.TXT"), kFileNotFound);
  EXPECT_EQ(files.remove("C:\\NODIR\\F.TXT"), kPathNotFound);
  EXPECT_EQ(files.remove("C:\\DIR\\F.TXT\\G.TXT"), kPathNotFound);
  EXPECT_EQ(files.remove("C:\\DIR\\SUB"), kFileNotFound);
  EXPECT_EQ(files.readAll("C:\\NONE.TXT", text), kFileNotFound);
  EXPECT_EQ(files.openForReading("C:\\DIR", handle), kPathFileAccessError);
  EXPECT_EQ(files.attributes("C:\\NONE.TXT", attributes), kFileNotFound);
  EXPECT_EQ(files.length("C:\\NODIR\\F.TXT", bytes), kPathNotFound);
  EXPECT_EQ(files.writeAll("C:\\NODIR\\F.TXT", "x"), kPathNotFound);
  EXPECT_EQ(files.writeAll("C:\\DIR\\SUB", "x"), kPathFileAccessError);
  EXPECT_EQ(files.copy("C:\\NONE.TXT", "C:\\B.TXT"), kFileNotFound);
  EXPECT_FALSE(machine.exists("C:\\B.TXT"));

  EXPECT_EQ(files.removeDirectory("C:\\NODIR"), kPathNotFound);
  EXPECT_EQ(files.removeDirectory("C:\\DIR\\F.TXT"), kPathNotFound);
  EXPECT_EQ(files.removeDirectory("C:\\DIR"), kPathFileAccessError);
  EXPECT_EQ(files.removeDirectory("C:\\LINKONLY"), kPathFileAccessError);  // holds what the machine can't see
  EXPECT_EQ(files.removeDirectory("C:\\"), kPathFileAccessError);
  EXPECT_EQ(files.removeDirectory("C:\\empty"), kNoError);
  EXPECT_FALSE(machine.exists("C:\\EMPTY"));
  EXPECT_TRUE(fs::exists(fs::symlink_status(machine.host("C:\\LINKONLY\\l"))));
}

TEST_F(HostFileSystemTest, HandlesAreRealDescriptorsThatCloseAllReleases) {
  machine.writeFile("C:\\A.TXT", "a");
  FileHandle first = -1, second = -1;
  ASSERT_EQ(files.openForReading("C:\\A.TXT", first), kNoError);
  ASSERT_EQ(files.openForReading("C:\\A.TXT", second), kNoError);
  EXPECT_NE(fcntl(first, F_GETFD), -1);
  EXPECT_EQ(files.close(first), kNoError);
  EXPECT_EQ(files.close(first), kBadFileNameOrNumber);
  files.closeAll();
  EXPECT_EQ(fcntl(second, F_GETFD), -1);
  EXPECT_EQ(files.close(second), kBadFileNameOrNumber);
}

}  // namespace
}  // namespace removecb
