// What only the host promises: its spellings of paths, links, where the
// attributes live, time zones, descriptors. The promises that every file
// system keeps are in the file-system contract.
#include "host/host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using test::FileSetup;
using test::MachineDir;

// Gives each test a machine directory of its own. found and attributesOf ask HostFileSystem, while
// writable and xattrOf look at the host's file directly, so a test can compare what the machine is
// told with what is really stored.
class HostFileSystemTest : public ::testing::Test {
 protected:
  std::string found(std::string_view pattern, unsigned mask) {
    // A search that matches nothing succeeds with an empty name. Starting from "unset" tells that
    // apart from a call that never set the name.
    std::string name = "unset";
    EXPECT_EQ(files.find(pattern, mask, name), kNoError) << pattern;
    return name;
  }
  unsigned attributesOf(std::string_view path) {
    unsigned attributes = 0xFFFF;
    EXPECT_EQ(files.attributes(path, attributes), kNoError) << path;
    return attributes;
  }
  bool writable(std::string_view path) {
    return (fs::status(machine.host(path)).permissions() & fs::perms::owner_write) != fs::perms::none;
  }
  // Gives an empty string when the attribute is missing, and also when it cannot be read or is
  // longer than the buffer, since getxattr then returns -1.
  std::string xattrOf(std::string_view path) {
    char buffer[64];
    ssize_t n = getxattr(machine.host(path).c_str(), "user.DOSATTRIB", buffer, sizeof buffer);
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(n));
  }
  // Depends on the host file system that holds the machine's directory, so the tests that need
  // extended attributes ask this first and skip without them.
  bool xattrs() { return test::HostSupportsXattrs(machine.root()); }

  MachineDir machine;
  HostFileSystem files{machine.config()};
};

// Paths that the contract of every file system leaves aside.
TEST_F(HostFileSystemTest, PathsWithoutDriveOrRootStartAtTheRootOfC) {
  machine.writeFile("C:\\Windows\\Caf\xE9.txt", "abc");  // é, stored as UTF-8
  // Machine paths hold one byte a letter, \xE9 for é and \xC9 for É, so ignoring case has to cover
  // accented letters too. The last spelling has a drive without a root and a doubled backslash,
  // and still means the same file.
  for (std::string_view spelling : {"\\Windows\\Caf\xE9.txt", "windows\\CAF\xC9.txt", "C:WINDOWS\\\\caf\xE9.TXT"}) {
    EXPECT_EQ(found(spelling, kMaskFiles), "Caf\xE9.txt") << spelling;
    std::string content;
    EXPECT_EQ(files.readAll(spelling, content), kNoError) << spelling;
    EXPECT_EQ(content, "abc");
  }
}

TEST_F(HostFileSystemTest, NamesEqualButForCaseResolveToTheFirstInHostOrder) {
  machine.writeFile("C:\\a.txt", "lower");
  machine.writeFile("C:\\A.TXT", "upper");
  std::string content;
  ASSERT_EQ(files.readAll("C:\\a.TxT", content), kNoError);
  // "A" (0x41) sorts before "a" (0x61), so A.TXT is taken. The search below gives the same name
  // although its pattern matches a.txt letter for letter: both calls must settle on one file.
  EXPECT_EQ(content, "upper");
  EXPECT_EQ(found("C:\\a.txt", kMaskFiles), "A.TXT");
}

TEST_F(HostFileSystemTest, DotDotNeverClimbsAboveTheDrive) {
  machine.writeFile("C:\\WINDOWS\\WIN.INI", "win");
  // Lies in the machine's own root directory, outside the C drive, where only a path that climbed
  // too far could reach it.
  std::ofstream(machine.root() / "outside.txt") << "secret";
  // A ".." at the top stays at the top: the first two leave C:\, WINDOWS\.. returns there, and the
  // last WINDOWS holds the file.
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
  // The byte 0xFF never occurs in UTF-8, so this name has no spelling on the machine. The
  // backslash in the next one would be read as a separator.
  std::ofstream(machine.host("C:\\") / "bad\xFF.txt") << "x";  // not UTF-8
  std::ofstream(machine.host("C:\\") / "a\\b") << "x";         // a backslash in the name

  // The directory holds two links and two unspellable names, yet a search of it comes up empty.
  EXPECT_EQ(found("C:\\", kMaskFiles), "");
  EXPECT_EQ(found("C:\\link.txt", kMaskFiles), "");
  EXPECT_EQ(found("C:\\linkdir", kMaskFilesAndDirectories), "");
  EXPECT_EQ(found("C:\\linkdir\\", kMaskFilesAndDirectories), "");
  std::vector<std::string> names;
  // list answers kPathNotFound where find succeeds with an empty name, so the two report the same
  // hidden entry differently.
  EXPECT_EQ(files.list("C:\\link.txt", kMaskEverything, names), kPathNotFound);
  EXPECT_EQ(files.list("C:\\linkdir", kMaskEverything, names), kPathNotFound);
  std::string content;
  EXPECT_EQ(files.readAll("C:\\link.txt", content), kFileNotFound);
  // A link as the last part of a path is a missing file, but a link on the way to it is a missing
  // directory, hence kPathNotFound here and kFileNotFound above.
  EXPECT_EQ(files.readAll("C:\\linkdir\\f.txt", content), kPathNotFound);
  EXPECT_EQ(files.remove("C:\\link.txt"), kFileNotFound);
  EXPECT_EQ(files.setAttributes("C:\\linkdir\\f.txt", kAttrReadOnly), kPathNotFound);
  EXPECT_EQ(files.removeDirectory("C:\\linkdir"), kPathNotFound);
  // Writing by the link's name must neither follow nor replace it.
  EXPECT_EQ(files.writeAll("C:\\link.txt", "new"), kFileAlreadyExists);
  EXPECT_EQ(files.writeNew("C:\\link.txt", "new"), kFileAlreadyExists) << "the name is taken, seen or not";
  // The missing source is reported before the taken target. The byte \xFF in a machine path stands
  // for a letter of its own, which UTF-8 stores as two bytes, so it does not match the raw byte on
  // disk.
  EXPECT_EQ(files.copyToNew("C:\\bad\xFF.txt", "C:\\link.txt"), kFileNotFound);
  EXPECT_TRUE(fs::is_symlink(machine.host("C:\\link.txt")));
  // Accepts any error, as what matters is that the file behind the link is not written; its
  // content is checked at the end.
  EXPECT_TRUE(files.writeAll("C:\\linkdir\\f.txt", "new"));
  // Nor does making a directory or dating a file by those names.
  const auto outsideTime = fs::last_write_time(outside / "f.txt");
  EXPECT_EQ(files.makeDirectory("C:\\link.txt"), kPathFileAccessError) << "the name is taken, seen or not";
  EXPECT_EQ(files.makeDirectory("C:\\linkdir\\made"), kPathNotFound);
  EXPECT_EQ(files.setModified("C:\\link.txt", FileTime{1996, 1, 16, 2, 22, 0}), kFileNotFound);
  EXPECT_EQ(files.setModified("C:\\linkdir\\f.txt", FileTime{1996, 1, 16, 2, 22, 0}), kPathNotFound);
  EXPECT_TRUE(fs::is_symlink(machine.host("C:\\link.txt")));
  EXPECT_FALSE(fs::exists(outside / "made"));
  EXPECT_EQ(fs::last_write_time(outside / "f.txt"), outsideTime);
  std::ifstream in(outside / "f.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "secret");
}

TEST_F(HostFileSystemTest, DirectoryHoldingWhatTheMachineCannotSeeStays) {
  machine.makeDirectory("C:\\LINKONLY");
  fs::create_symlink("/etc/passwd", machine.host("C:\\LINKONLY\\l"));
  // To the machine this directory looks empty, but removing it would destroy an entry that it was
  // never shown, so the call is refused.
  EXPECT_EQ(files.removeDirectory("C:\\LINKONLY"), kPathFileAccessError);
  // symlink_status looks at the link itself, so the check does not depend on whether its target
  // exists.
  EXPECT_TRUE(fs::exists(fs::symlink_status(machine.host("C:\\LINKONLY\\l"))));
}

TEST_F(HostFileSystemTest, UncPathsAreUnavailable) {
  std::string name;
  EXPECT_EQ(files.readAll("\\\\server\\share\\a.txt", name), kDeviceUnavailable);
  // Forward slashes count as separators too, so this is a share like the one above.
  EXPECT_EQ(files.find("//server/share/", kMaskFiles, name), kDeviceUnavailable);
}

TEST_F(HostFileSystemTest, AttributesLiveInTheWriteBitAndTheXattr) {
  if (!xattrs()) GTEST_SKIP() << "no extended attributes here";
  machine.writeFile("C:\\F.TXT", "x");
  ASSERT_EQ(files.setAttributes("c:\\f.txt", kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive), kNoError);
  // Hidden 0x02, system 0x04 and archive 0x20 add up to 0x26. Read-only, 0x01, is left out of the
  // text because the missing write bit already says it.
  EXPECT_EQ(xattrOf("C:\\F.TXT"), "0x26");
  EXPECT_FALSE(writable("C:\\F.TXT"));
  ASSERT_EQ(files.setAttributes("C:\\F.TXT", kAttrNormal), kNoError);
  EXPECT_EQ(xattrOf("C:\\F.TXT"), "");
  EXPECT_TRUE(writable("C:\\F.TXT"));
}

TEST_F(HostFileSystemTest, XattrValuesOfOtherWritersAreRead) {
  if (!xattrs()) GTEST_SKIP() << "no extended attributes here";
  machine.writeFile("C:\\F.TXT", "x");
  struct Case {
    // The first value needs its length of 8 spelled out, as a plain literal would end at the NUL
    // inside it. Only the text before that NUL counts.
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
    // Stores just the bytes of the value with no terminator, so the reader has to go by the length
    // that it gets back.
    ASSERT_EQ(setxattr(machine.host("C:\\F.TXT").c_str(), "user.DOSATTRIB", c.value.data(), c.value.size(), 0), 0);
    EXPECT_EQ(attributesOf("C:\\F.TXT"), c.expected) << c.value;
  }
}

// Runs body with the local time three hours east of UTC, no daylight saving.
Err ThreeHoursEast(const std::function<Err()>& body) {
  const char* old = std::getenv("TZ");
  // Copied before setenv, which may make the pointer from getenv invalid.
  std::string saved = old ? old : "";
  // In a POSIX TZ value the number is what to add to local time to get UTC, so -3 means three
  // hours ahead of it.
  setenv("TZ", "XYZ-3", 1);
  tzset();
  Err e = body();
  // A TZ that was not set is removed again rather than left empty, as the two can mean different
  // zones. The tzset after it makes the C library take up the restored value.
  old ? setenv("TZ", saved.c_str(), 1) : unsetenv("TZ");
  tzset();
  return e;
}

TEST_F(HostFileSystemTest, DateIsTheLocalTimeToTheSecond) {
  machine.writeFile("C:\\F.TXT", "12345");
  struct timespec times[2] = {{839939130, 0}, {839939130, 0}};  // 1996-08-13 12:25:30 UTC
  ASSERT_EQ(utimensat(AT_FDCWD, machine.host("C:\\F.TXT").c_str(), times, 0), 0);
  FileTime time;
  ASSERT_EQ(ThreeHoursEast([&] { return files.modified("C:\\F.TXT", time); }), kNoError);
  // 12:25:30 UTC and three hours make 15:25:30.
  EXPECT_EQ(time, (FileTime{1996, 8, 13, 15, 25, 30}));
}

TEST_F(HostFileSystemTest, SetModifiedTakesTheDateAsLocalTime) {
  machine.writeFile("C:\\F.TXT", "12345");
  ASSERT_EQ(ThreeHoursEast([&] { return files.setModified("C:\\F.TXT", FileTime{1996, 8, 13, 15, 25, 30}); }),
            kNoError);
  struct stat status {};
  ASSERT_EQ(stat(machine.host("C:\\F.TXT").c_str(), &status), 0);
  EXPECT_EQ(status.st_mtime, 839939130) << "1996-08-13 12:25:30 UTC";
}

TEST_F(HostFileSystemTest, MadeDirectoriesTakeTheModeThatTheUmaskLeaves) {
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    const mode_t was = umask(mask);
    // The number is printed in decimal, so the masks 022 and 077 make MADE18 and MADE63, two names
    // that do not collide.
    const std::string path = "C:\\MADE" + std::to_string(mask);
    const Err e = files.makeDirectory(path);
    // The umask belongs to the whole process, so it is put back before the first ASSERT, which
    // could leave the test early.
    umask(was);
    ASSERT_EQ(e, kNoError);
    struct stat status {};
    ASSERT_EQ(lstat(machine.host(path).c_str(), &status), 0);
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    // 0777 less 022 is 0755, and less 077 it is 0700.
    EXPECT_EQ(status.st_mode & 07777, 0777 & ~mask) << path;
  }
}

// Another program's change since this one read the file stays: the
// replacement is refused until the file is read again.
TEST_F(HostFileSystemTest, AFileChangedSinceItWasReadIsNotReplaced) {
  const fs::path host = machine.host("C:\\WIN.INI");
  // The first change keeps the same host file and alters its content, the second puts a different
  // file under the name. Both must be noticed.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"written in place", [&] { std::ofstream(host, std::ios::binary | std::ios::app) << "other=1\r\n"; }},
      {"replaced by another file",
       [&] {
         std::ofstream(host.string() + ".new", std::ios::binary) << "[w]\r\nother=1\r\n";
         fs::rename(host.string() + ".new", host);
       }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    machine.writeFile("C:\\WIN.INI", "[w]\r\n");
    std::string content;
    // Makes this content the version that files knows. It is read under another case than the
    // write uses, so what is remembered must not hang on the spelling.
    ASSERT_EQ(files.readAll("C:\\win.ini", content), kNoError);
    change();
    const std::string changed = machine.readFile("C:\\WIN.INI");
    EXPECT_EQ(files.writeAll("C:\\WIN.INI", "mine"), kPermissionDenied);
    machine.writeFile("C:\\SRC.TXT", "mine");
    // A copy onto the file replaces it as well, so it must obey the same check as writeAll.
    EXPECT_EQ(files.copy("C:\\SRC.TXT", "C:\\WIN.INI"), kPermissionDenied);
    EXPECT_EQ(machine.readFile("C:\\WIN.INI"), changed);
    // Reading the file again accepts the other program's version, and only then does the next
    // write go through.
    ASSERT_EQ(files.readAll("C:\\WIN.INI", content), kNoError);
    EXPECT_EQ(files.writeAll("C:\\WIN.INI", "mine"), kNoError);
    EXPECT_EQ(files.writeAll("C:\\WIN.INI", "mine again"), kNoError) << "its own write is what it knows";
    EXPECT_EQ(machine.readFile("C:\\WIN.INI"), "mine again");
  }
}

TEST_F(HostFileSystemTest, ReplacingKeepsTheOldFileForItsReadersAndTheTargetsHostMetadata) {
  if (!xattrs()) GTEST_SKIP() << "no extended attributes here";
  machine.writeFile("C:\\WIN.INI", "old");
  fs::permissions(machine.host("C:\\WIN.INI"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // Another program's extended attribute stays with the file too.
  ASSERT_EQ(setxattr(machine.host("C:\\WIN.INI").c_str(), "user.origin", "mine", 4, 0), 0);
  machine.writeFile("C:\\SRC.TXT", "copied");
  FileHandle reader = -1;
  // Opened before the replacement, so its descriptor goes on reading the old file. That holds only
  // if the new content goes to a separate file that takes over the name.
  ASSERT_EQ(files.openForReading("C:\\WIN.INI", reader), kNoError);

  ASSERT_EQ(files.writeAll("C:\\win.ini", "new"), kNoError);
  EXPECT_EQ(machine.readFile("C:\\WIN.INI"), "new");
  // Zeroed and longer than the three bytes read, so the comparison below finds a terminated
  // string.
  char buffer[8] = {};
  EXPECT_EQ(read(reader, buffer, sizeof buffer), 3);  // a reader keeps the whole old file
  EXPECT_STREQ(buffer, "old");
  EXPECT_EQ(fs::status(machine.host("C:\\WIN.INI")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  // The second replacement goes through copy, and the attribute checked after it must be that of
  // the target, not of SRC.TXT.
  ASSERT_EQ(files.copy("C:\\SRC.TXT", "C:\\WIN.INI"), kNoError);
  EXPECT_EQ(machine.readFile("C:\\WIN.INI"), "copied");
  char origin[8] = {};
  EXPECT_EQ(getxattr(machine.host("C:\\WIN.INI").c_str(), "user.origin", origin, sizeof origin), 4);
  EXPECT_STREQ(origin, "mine");
  EXPECT_EQ(files.close(reader), kNoError);
}

TEST_F(HostFileSystemTest, AReplaceTakesAwayTheTemporaryFileThatAKilledReplaceLeftBesideIt) {
  const pid_t gone = fork();
  // _exit ends the child without running the exit handlers or flushing the buffers that it took
  // over from the test process.
  if (gone == 0) _exit(0);
  // Until it is waited for, an ended child still holds its process number. After this the number
  // belongs to no process, as after a killed run.
  waitpid(gone, nullptr, 0);
  machine.writeFile("C:\\WINDOWS\\WIN.INI", "old");
  const std::string stale = ".removecb-" + std::to_string(gone) + "-0123abcd.tmp";
  // Near misses that must stay: process 1 is running, so its file may be in use; the second name
  // has no process number; the third has the wrong extension.
  const std::vector<std::string> kept = {".removecb-1-0123abcd.tmp", ".removecb-notes.tmp",
                                         ".removecb-" + std::to_string(gone) + "-0123abcd.txt"};
  for (const std::string& name : kept) machine.writeFile("C:\\WINDOWS\\" + name, "");
  machine.writeFile("C:\\WINDOWS\\" + stale, "half a WIN.INI");
  ASSERT_EQ(files.writeAll("C:\\WINDOWS\\WIN.INI", "new"), kNoError);
  EXPECT_FALSE(machine.exists("C:\\WINDOWS\\" + stale));
  for (const std::string& name : kept) EXPECT_TRUE(machine.exists("C:\\WINDOWS\\" + name)) << name;
}

TEST_F(HostFileSystemTest, HandlesAreRealDescriptorsThatCloseAllReleases) {
  machine.writeFile("C:\\A.TXT", "a");
  FileHandle first = -1, second = -1;
  ASSERT_EQ(files.openForReading("C:\\A.TXT", first), kNoError);
  ASSERT_EQ(files.openForReading("C:\\A.TXT", second), kNoError);
  // F_GETFD fails with -1 on a number that is not an open descriptor, so this shows that a handle
  // is the host's own descriptor.
  EXPECT_NE(fcntl(first, F_GETFD), -1);
  EXPECT_EQ(files.close(first), kNoError);
  // One handle is already closed by now, so closeAll must release the one still open.
  files.closeAll();
  EXPECT_EQ(fcntl(second, F_GETFD), -1);
}

}  // namespace
}  // namespace removecb
