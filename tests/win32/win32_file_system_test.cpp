/*
 * Checks Win32FileSystem against real files and folders on disk. Each test prepares its state in a
 * scratch folder, calls the file system under test, and compares the returned error code and the
 * resulting state. Sharing conflicts and time stamps are set up or read back through direct Win32
 * calls, so that part of the evidence does not depend on the class being tested. The date tests
 * also need the time zone that the runner sets.
 */
#include "win32/win32_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "scratch_folder.h"

namespace removecb {
namespace {

using test::ScratchFolder;

// GoogleTest builds a new fixture for each test, so no test sees another's files. The helpers use
// EXPECT, which records a failure and still returns, so a test goes on after a bad lookup.
class Win32FileSystemTest : public testing::Test {
 protected:
  ScratchFolder folder;
  // Declared after the folder and therefore destroyed before it, so the tree is removed last.
  Win32FileSystem files;

  // An empty result means that nothing matched; that still counts as kNoError.
  std::string found(const std::string& pattern, unsigned mask) {
    std::string name;
    EXPECT_EQ(files.find(pattern, mask, name), kNoError) << pattern;
    return name;
  }
  std::vector<std::string> listed(unsigned mask) {
    std::vector<std::string> names;
    EXPECT_EQ(files.list(folder.path(), mask, names), kNoError);
    return names;
  }
  unsigned attributesOf(const std::string& name) {
    unsigned attributes = 0;
    EXPECT_EQ(files.attributes(folder / name, attributes), kNoError) << name;
    return attributes;
  }
};

TEST_F(Win32FileSystemTest, MasksAdmitAsDosSearchesDo) {
  folder.write("plain.txt", "p");
  folder.write("readonly.txt", "r", FILE_ATTRIBUTE_READONLY);
  folder.write("hidden.txt", "h", FILE_ATTRIBUTE_HIDDEN);
  folder.write("system.txt", "s", FILE_ATTRIBUTE_SYSTEM);
  folder.makeFolder("sub");
  // The plain file mask lets hidden and system files through and leaves out only the folder.
  EXPECT_EQ(listed(kMaskFiles), (std::vector<std::string>{"hidden.txt", "plain.txt", "readonly.txt", "system.txt"}));
  // With folders admitted, hidden.txt stays but system.txt drops out. The folder's own entry
  // appears as ".", while ".." is not listed.
  EXPECT_EQ(listed(kMaskFilesAndDirectories),
            (std::vector<std::string>{".", "hidden.txt", "plain.txt", "readonly.txt", "sub"}));
  // The normal mask drops hidden and system files, yet a read-only file still passes.
  EXPECT_EQ(listed(kAttrNormal), (std::vector<std::string>{"plain.txt", "readonly.txt"}));
  // Matching ignores case, and the name comes back as it is stored on disk, not as it was asked
  // for.
  EXPECT_EQ(found(folder / "SYSTEM.TXT", kMaskFiles), "system.txt");
  // The same file is invisible under the other mask, which agrees with the listing above.
  EXPECT_EQ(found(folder / "system.txt", kMaskFilesAndDirectories), "");
  EXPECT_EQ(found(folder / "sub", kMaskFiles), "");
  EXPECT_EQ(found(folder / "sub", kMaskFilesAndDirectories), "sub");
}

TEST_F(Win32FileSystemTest, ContentsOfAFolderStartWithItsOwnEntryThenGoByName) {
  // The names are written out of order, so the expected order cannot come from the order of
  // creation.
  for (const char* name : {"zeta", "Alpha", "beta", "10", "9"}) folder.write(name, "x");
  // Names are compared as text, not as numbers: "10" precedes "9" because '1' sorts before '9'.
  EXPECT_EQ(listed(kMaskFilesAndDirectories), (std::vector<std::string>{".", "10", "9", "Alpha", "beta", "zeta"}));
  // A path ending in a backslash searches the folder's contents. The first entry is "." if folders
  // are admitted, otherwise the first file by name, here "10".
  EXPECT_EQ(found(folder.path(), kMaskFilesAndDirectories), ".");
  EXPECT_EQ(found(folder.path(), kMaskFiles), "10");
  folder.makeFolder("empty");
  // An empty folder has no file to give but still has its own entry, so the two masks differ here.
  EXPECT_EQ(found(folder / "empty\\", kMaskFiles), "");
  EXPECT_EQ(found(folder / "empty\\", kMaskFilesAndDirectories), ".");
}

TEST_F(Win32FileSystemTest, NothingThereIsNoErrorForASearchAndPathNotFoundForAListing) {
  EXPECT_EQ(found(folder / "missing.txt", kMaskFiles), "");
  EXPECT_EQ(found(folder / "missing\\", kMaskFilesAndDirectories), "");
  // Even a missing folder in the middle of the path gives a search an empty name and no error.
  EXPECT_EQ(found(folder / "missing\\file.txt", kMaskFiles), "");
  std::vector<std::string> names;
  EXPECT_EQ(files.list(folder / "missing", kMaskFiles, names), kPathNotFound);
  folder.write("file.txt", "x");
  // A listing needs a folder, so an existing file gives the same error as a missing path.
  EXPECT_EQ(files.list(folder / "file.txt", kMaskFiles, names), kPathNotFound);
}

TEST_F(Win32FileSystemTest, WildcardsAreBadFileNamesEverywhere) {
  folder.write("a.txt", "x");
  std::string name;
  unsigned attributes = 0;
  std::string content;
  // Besides * and ?, Windows' own name matching treats < and the double quote as wildcards: the
  // quote can stand for a dot, so a"txt could match a.txt. The bar is simply not allowed in a
  // name.
  for (const char* pattern : {"*.*", "a.tx?", "<", "a\"txt", "a|b"}) {
    EXPECT_EQ(files.find(folder / pattern, kMaskFiles, name), kBadFileName) << pattern;
    EXPECT_EQ(files.remove(folder / pattern), kBadFileName) << pattern;
    EXPECT_EQ(files.attributes(folder / pattern, attributes), kBadFileName) << pattern;
    EXPECT_EQ(files.readAll(folder / pattern, content), kBadFileName) << pattern;
  }
  // The file must have survived the remove calls above, several of whose patterns would match it.
  EXPECT_EQ(found(folder / "a.txt", kMaskFiles), "a.txt");
}

TEST_F(Win32FileSystemTest, AttributesAreSetAndCleared) {
  folder.write("f.txt", "x", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(attributesOf("f.txt") & (kAttrReadOnly | kAttrHidden), kAttrReadOnly | kAttrHidden);
  EXPECT_EQ(files.setAttributes(folder / "f.txt", kAttrNormal), kNoError);
  // The archive bit is masked out because Windows may set it on files that are created or changed,
  // whatever the test asked for.
  EXPECT_EQ(attributesOf("f.txt") & ~kAttrArchive, kAttrNormal);
  EXPECT_EQ(files.setAttributes(folder / "f.txt", kAttrSystem), kNoError);
  // Setting attributes replaces the old set instead of adding to it.
  EXPECT_EQ(attributesOf("f.txt") & ~kAttrArchive, kAttrSystem);
  folder.makeFolder("d");
  EXPECT_EQ(attributesOf("d") & kAttrDirectory, kAttrDirectory);
  unsigned attributes = 0;
  EXPECT_EQ(files.attributes(folder / "missing", attributes), kFileNotFound);
  // The error tells which part is absent: a missing last name is kFileNotFound, a missing folder
  // before it is kPathNotFound.
  EXPECT_EQ(files.attributes(folder / "missing\\f.txt", attributes), kPathNotFound);
}

TEST_F(Win32FileSystemTest, RemovalRefusesReadOnlyFilesAndFolders) {
  folder.write("ro.txt", "x", FILE_ATTRIBUTE_READONLY);
  folder.makeFolder("d");
  EXPECT_EQ(files.remove(folder / "ro.txt"), kPermissionDenied);
  // A folder is reported as if no file of that name existed, unlike a read-only file, which is a
  // refused permission.
  EXPECT_EQ(files.remove(folder / "d"), kFileNotFound);
  EXPECT_EQ(files.remove(folder / "missing.txt"), kFileNotFound);
  // Clearing the attribute is enough to make the same removal succeed, so the refusal came from
  // that attribute alone.
  EXPECT_EQ(files.setAttributes(folder / "ro.txt", kAttrNormal), kNoError);
  EXPECT_EQ(files.remove(folder / "ro.txt"), kNoError);
  EXPECT_EQ(found(folder / "ro.txt", kMaskFiles), "");
}

TEST_F(Win32FileSystemTest, DirectoryRemovalNeedsAnEmptyFolder) {
  folder.makeFolder("d");
  folder.write("d\\f.txt", "x");
  EXPECT_EQ(files.removeDirectory(folder / "d"), kPathFileAccessError);
  // A file is not a folder to remove, so its path gives the same error as a missing one.
  EXPECT_EQ(files.removeDirectory(folder / "d\\f.txt"), kPathNotFound);
  EXPECT_EQ(files.removeDirectory(folder / "missing"), kPathNotFound);
  // The folder must be emptied first; the call that failed above then succeeds.
  ASSERT_EQ(files.remove(folder / "d\\f.txt"), kNoError);
  EXPECT_EQ(files.removeDirectory(folder / "d"), kNoError);
  EXPECT_EQ(found(folder / "d", kMaskFilesAndDirectories), "");
}

TEST_F(Win32FileSystemTest, AFileOpenForWritingElsewhereIsInUse) {
  folder.write("busy.txt", "x");
  // The handle holds write access and shares only reading. Another open succeeds only if it shares
  // writing and asks for nothing beyond reading, and deletion is refused.
  HANDLE writer = CreateFileA((folder / "busy.txt").c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  FileHandle handle = 0;
  std::string content;
  EXPECT_EQ(files.openForReading(folder / "busy.txt", handle), kPermissionDenied);
  EXPECT_EQ(files.readAll(folder / "busy.txt", content), kPermissionDenied);
  EXPECT_EQ(files.remove(folder / "busy.txt"), kPermissionDenied);
  EXPECT_EQ(files.writeAll(folder / "busy.txt", "new"), kPermissionDenied);
  EXPECT_TRUE(files.inUse(folder / "busy.txt"));
  CloseHandle(writer);
  // Only the foreign handle made the file busy, so closing it must free the file at once.
  EXPECT_FALSE(files.inUse(folder / "busy.txt"));
  ASSERT_EQ(files.openForReading(folder / "busy.txt", handle), kNoError);
  EXPECT_GT(handle, 0);
  EXPECT_EQ(files.close(handle), kNoError);
  // A number is dead once closed, and closing it again is an error, not a silent success.
  EXPECT_EQ(files.close(handle), kBadFileNameOrNumber);
}

TEST_F(Win32FileSystemTest, AFileReadElsewhereIsReadHereButNotDeletedOrReplaced) {
  folder.write("read.txt", "shared");
  // This handle only reads and shares only reading, so further readers get in while writing and
  // deleting are refused.
  HANDLE reader = CreateFileA((folder / "read.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::string content;
  EXPECT_EQ(files.readAll(folder / "read.txt", content), kNoError);
  EXPECT_EQ(content, "shared");
  // A mere reader is enough to count as use, although readAll has just succeeded.
  EXPECT_TRUE(files.inUse(folder / "read.txt"));
  EXPECT_EQ(files.remove(folder / "read.txt"), kPermissionDenied);
  EXPECT_EQ(files.writeAll(folder / "read.txt", "new"), kPermissionDenied);
  CloseHandle(reader);
  EXPECT_FALSE(files.inUse(folder / "read.txt"));
  // A missing file is not in use, so a caller cannot learn from this that the file exists.
  EXPECT_FALSE(files.inUse(folder / "missing.txt"));
}

TEST_F(Win32FileSystemTest, OpenedFilesStayOpenUntilClosedOrAllAreClosed) {
  folder.write("a.txt", "x");
  FileHandle first = 0, second = 0;
  ASSERT_EQ(files.openForReading(folder / "a.txt", first), kNoError);
  ASSERT_EQ(files.openForReading(folder / "a.txt", second), kNoError);
  // Two opens of one file give separate numbers, each with its own lifetime.
  EXPECT_NE(first, second);
  // The file system's own open handles block its removal too, until closeAll releases them.
  EXPECT_EQ(files.remove(folder / "a.txt"), kPermissionDenied);
  files.closeAll();
  EXPECT_EQ(files.close(first), kBadFileNameOrNumber);
  EXPECT_EQ(files.remove(folder / "a.txt"), kNoError);
  folder.makeFolder("d");
  // Opening a folder fails with an access error, not with kFileNotFound.
  EXPECT_EQ(files.openForReading(folder / "d", first), kPathFileAccessError);
}

TEST_F(Win32FileSystemTest, LengthAndContent) {
  // The explicit length of 6 keeps the zero byte, which would otherwise end the literal after "a".
  // Together with the line break and the 0x1A, the DOS end-of-file mark, it shows that bytes are
  // neither translated nor cut.
  folder.write("f.bin", std::string("a\0b\r\n\x1A", 6));
  std::uint64_t bytes = 0;
  ASSERT_EQ(files.length(folder / "f.bin", bytes), kNoError);
  EXPECT_EQ(bytes, 6u);
  std::string content;
  ASSERT_EQ(files.readAll(folder / "f.bin", content), kNoError);
  EXPECT_EQ(content, std::string("a\0b\r\n\x1A", 6));
  EXPECT_EQ(files.length(folder / "missing", bytes), kFileNotFound);
  EXPECT_EQ(files.readAll(folder / "missing", content), kFileNotFound);
}

TEST_F(Win32FileSystemTest, ADeviceUnderAFileNameIsNoFileToRead) {
  // The preset text shows that a failed read empties the content; after the first device it is
  // already empty.
  std::string content = "unset";
  FileHandle handle = 0;
  for (const char* device : {"NUL", "CON"}) {
    // Only success is ruled out, so the exact error is left open.
    EXPECT_NE(files.readAll(folder / device, content), kNoError) << device;
    EXPECT_EQ(content, "") << device;
    EXPECT_NE(files.openForReading(folder / device, handle), kNoError) << device;
  }
}

TEST_F(Win32FileSystemTest, WritingReplacesTheWholeFileAndKeepsItsAttributes) {
  // The old text has 32 bytes and the new one 3, so a write without truncation would leave a tail.
  // Hidden and system matter as well: CreateFile with CREATE_ALWAYS is denied on such a file
  // unless the same attributes are passed.
  folder.write("win.ini", "old content, longer than the new", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  ASSERT_EQ(files.writeAll(folder / "WIN.INI", "new"), kNoError);
  std::string content;
  ASSERT_EQ(files.readAll(folder / "win.ini", content), kNoError);
  EXPECT_EQ(content, "new");
  EXPECT_EQ(attributesOf("win.ini") & (kAttrHidden | kAttrSystem), kAttrHidden | kAttrSystem);
  // The spelling stays, and nothing is left beside it.
  EXPECT_EQ(listed(kMaskEverything), (std::vector<std::string>{".", "win.ini"}));
  // The same call also creates a file that does not exist yet, with the spelling given.
  ASSERT_EQ(files.writeAll(folder / "New.txt", "made"), kNoError);
  EXPECT_EQ(found(folder / "new.txt", kMaskFiles), "New.txt");
}

TEST_F(Win32FileSystemTest, ReadOnlyFilesAreNotReplacedEvenWhereWindowsWouldLetUs) {
  folder.write("ro.ini", "old", FILE_ATTRIBUTE_READONLY);
  folder.write("source.ini", "new");
  EXPECT_EQ(files.writeAll(folder / "ro.ini", "new"), kPermissionDenied);
  EXPECT_EQ(files.copy(folder / "source.ini", folder / "ro.ini"), kPermissionDenied);
  std::string content;
  // Read back after both refusals, to show that neither attempt touched the content.
  ASSERT_EQ(files.readAll(folder / "ro.ini", content), kNoError);
  EXPECT_EQ(content, "old");
  folder.makeFolder("d");
  EXPECT_EQ(files.writeAll(folder / "d", "x"), kPathFileAccessError);
  EXPECT_EQ(files.writeAll(folder.path(), "x"), kPathFileAccessError);
}

TEST_F(Win32FileSystemTest, NewFilesGoOnlyWhereNothingIs) {
  folder.write("taken.txt", "old");
  EXPECT_EQ(files.writeNew(folder / "TAKEN.TXT", "new"), kFileAlreadyExists);
  // With source and target the same, the existing target still decides the result.
  EXPECT_EQ(files.copyToNew(folder / "taken.txt", folder / "taken.txt"), kFileAlreadyExists);
  folder.makeFolder("d");
  EXPECT_EQ(files.writeNew(folder / "d", "x"), kFileAlreadyExists);
  EXPECT_EQ(files.writeNew(folder / "none\\f.txt", "x"), kPathNotFound);
  ASSERT_EQ(files.writeNew(folder / "fresh.txt", "new"), kNoError);
  ASSERT_EQ(files.copyToNew(folder / "taken.txt", folder / "copy.001"), kNoError);
  std::string content;
  ASSERT_EQ(files.readAll(folder / "taken.txt", content), kNoError);
  EXPECT_EQ(content, "old");
  ASSERT_EQ(files.readAll(folder / "copy.001", content), kNoError);
  EXPECT_EQ(content, "old");
  // The full listing shows that the refused calls left no partial files behind.
  EXPECT_EQ(listed(kMaskEverything), (std::vector<std::string>{".", "copy.001", "d", "fresh.txt", "taken.txt"}));
}

TEST_F(Win32FileSystemTest, CopyReplacesTheTarget) {
  folder.write("from.tmp", "rewritten");
  folder.write("to.ini", "original", FILE_ATTRIBUTE_HIDDEN);
  ASSERT_EQ(files.copy(folder / "from.tmp", folder / "to.ini"), kNoError);
  std::string content;
  ASSERT_EQ(files.readAll(folder / "to.ini", content), kNoError);
  EXPECT_EQ(content, "rewritten");
  // The target keeps its own attributes; the source is not hidden, so the bit cannot come from
  // there.
  EXPECT_EQ(attributesOf("to.ini") & kAttrHidden, kAttrHidden);
  EXPECT_EQ(files.copy(folder / "missing", folder / "to.ini"), kFileNotFound);
}

// The runner sets TZ=Europe/Berlin: +1 hour in winter, +2 in summer.
TEST_F(Win32FileSystemTest, DatesAreLocalTimeWithTheOffsetOfTheirOwnDate) {
  struct Dated {
    const char* name;
    SYSTEMTIME utc;
  };
  // The third SYSTEMTIME field is the weekday, which the conversion ignores; the 16 is the day.
  const Dated dated[] = {{"winter", {1996, 1, 0, 16, 1, 22, 0, 0}}, {"summer", {1996, 7, 0, 16, 0, 22, 0, 0}}};
  for (const Dated& d : dated) {
    folder.write(d.name, "x");
    FILETIME when;
    ASSERT_TRUE(SystemTimeToFileTime(&d.utc, &when));
    HANDLE file = CreateFileA((folder / d.name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &when));
    CloseHandle(file);
    FileTime local;
    ASSERT_EQ(files.modified(folder / d.name, local), kNoError);
    // 01:22 + 1 hour and 00:22 + 2 hours both give 02:22. One current offset used for both dates
    // would put one of them an hour out.
    EXPECT_EQ(local, (FileTime{1996, d.utc.wMonth, 16, 2, 22, 0})) << d.name;
  }
}

TEST_F(Win32FileSystemTest, FoldersAreMadeOnlyWhereNothingIsAndTheirParentIs) {
  folder.write("file.txt", "x");
  ASSERT_EQ(files.makeDirectory(folder / "Made"), kNoError);
  // The parent is found although its case differs.
  ASSERT_EQ(files.makeDirectory(folder / "made\\Sub"), kNoError);
  EXPECT_EQ(attributesOf("Made\\Sub"), kAttrDirectory);
  EXPECT_EQ(found(folder / "MADE", kMaskFilesAndDirectories), "Made");
  // In turn: an existing folder in another case, an existing file, a missing parent, and a file in
  // the parent's place.
  for (const auto& [name, error] : std::vector<std::pair<std::string, Err>>{
           {"MADE", kPathFileAccessError},
           {"file.txt", kPathFileAccessError},
           {"missing\\x", kPathNotFound},
           {"file.txt\\x", kPathNotFound},
       })
    EXPECT_EQ(files.makeDirectory(folder / name), error) << name;
  EXPECT_EQ(files.makeDirectory(folder.path().substr(0, 3)), kPathFileAccessError) << "a drive's root";
}

// The runner sets TZ=Europe/Berlin: 02:22 is 01:22 UTC in winter, 00:22 in summer.
TEST_F(Win32FileSystemTest, SetModifiedTakesTheOffsetOfTheDateItSets) {
  // One target is read-only and the other is a folder, two cases in which an ordinary open for
  // writing fails.
  folder.write("winter.txt", "x", FILE_ATTRIBUTE_READONLY);
  folder.makeFolder("summer");
  const unsigned attributes = attributesOf("winter.txt");
  const std::pair<const char*, FileTime> dated[] = {{"winter.txt", {1996, 1, 16, 2, 22, 0}},
                                                    {"summer", {1996, 7, 16, 2, 22, 0}}};
  for (const auto& [name, time] : dated) {
    ASSERT_EQ(files.setModified(folder / name, time), kNoError) << name;
    // The stamp is read from Windows as UTC, since equal mistakes in setModified and modified
    // would cancel out in the round trip below.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExA((folder / name).c_str(), GetFileExInfoStandard, &data));
    SYSTEMTIME utc;
    ASSERT_TRUE(FileTimeToSystemTime(&data.ftLastWriteTime, &utc));
    EXPECT_EQ(utc.wHour, time.month == 1 ? 1 : 0) << name;
    EXPECT_EQ(utc.wMinute, 22) << name;
    FileTime local;
    ASSERT_EQ(files.modified(folder / name, local), kNoError);
    EXPECT_EQ(local, time) << name;
  }
  EXPECT_EQ(attributesOf("winter.txt"), attributes) << "read-only, and only dated";
  const FileTime time{1996, 1, 16, 2, 22, 0};
  EXPECT_EQ(files.setModified(folder / "missing.txt", time), kFileNotFound);
  EXPECT_EQ(files.setModified(folder / "missing\\f.txt", time), kPathNotFound);
  // The file exists, so the error is due to the date alone: February has no 30th.
  EXPECT_EQ(files.setModified(folder / "winter.txt", FileTime{1996, 2, 30, 0, 0, 0}), kIllegalFunctionCall);
}

}  // namespace
}  // namespace removecb
