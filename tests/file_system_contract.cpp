/*
 * Holds a FileSystem to one set of DOS and Windows rules on names, search masks, attributes,
 * errors, times and handles, in parameterised GoogleTest cases. A case first builds its files with
 * start(), then acts through files() and checks the outcome there, and often also through
 * machine(), which shows what is really stored. Expected listings pass through inListingOrder(),
 * because the order of names is the file system's own. Cases that depend on hidden, system or
 * archive bits skip themselves before start() on a machine that cannot keep them. Within a case
 * the steps build on each other, so their order matters.
 */
#include "file_system_contract.h"

#include <algorithm>
#include <ctime>
#include <tuple>
#include <utility>

namespace removecb::test {

namespace {

// Read-only is not in the list, so cases that use no attribute but that one run on such machines
// as well.
constexpr const char* kNoAttributes = "this machine's files carry no hidden, system or archive";
constexpr unsigned kAllSettable = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

FileTime LocalNow() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  // std::tm counts years from 1900 and months from 0: August 1996 is held as 96 and 7. The fields
  // are copied out at once because localtime returns a pointer to storage that a later call may
  // overwrite.
  return FileTime{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
                  local->tm_hour,        local->tm_min,     local->tm_sec};
}

bool InOrder(const FileTime& a, const FileTime& b) {
  // Compares the year first and the second last. Equal times count as in order, which matters
  // because a file may be written in the same second as the clock reading before it.
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <=
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

// What every operation answers for one path, each named for the messages.
std::vector<std::pair<const char*, Err>> EveryOperation(FileSystem& files, std::string_view path,
                                                        std::string_view existingFile) {
  std::string text;
  std::vector<std::string> names;
  unsigned attributes = 0;
  std::uint64_t bytes = 0;
  FileTime time;
  FileHandle handle = 0;
  // A braced list is evaluated from first to last, so the operations run in this order. It suits
  // paths that they all refuse: on a usable path the early remove and the later writes would
  // change what the next ones find. existingFile has to exist, so that a failing copy is owed to
  // the path and not to its partner.
  return {
      {"find", files.find(path, kMaskEverything, text)},
      {"list", files.list(path, kMaskEverything, names)},
      {"attributes", files.attributes(path, attributes)},
      {"setAttributes", files.setAttributes(path, kAttrNormal)},
      {"remove", files.remove(path)},
      {"removeDirectory", files.removeDirectory(path)},
      {"openForReading", files.openForReading(path, handle)},
      {"length", files.length(path, bytes)},
      {"modified", files.modified(path, time)},
      {"readAll", files.readAll(path, text)},
      {"writeAll", files.writeAll(path, "x")},
      {"copy to", files.copy(existingFile, path)},
      {"copy from", files.copy(path, existingFile)},
      {"writeNew", files.writeNew(path, "x")},
      {"copyToNew", files.copyToNew(existingFile, path)},
      {"makeDirectory", files.makeDirectory(path)},
      {"setModified", files.setModified(path, FileTime{1996, 1, 16, 2, 22, 0})},
  };
}

}  // namespace

std::string FileSystemContract::found(std::string_view pattern, unsigned mask) {
  // A search without a match gives an empty name and kNoError, so callers compare with "". The
  // preset shows up if a call succeeds without writing its output.
  std::string name = "unset";
  EXPECT_EQ(files().find(pattern, mask, name), kNoError) << pattern;
  return name;
}

FileSystemContract::Names FileSystemContract::listed(std::string_view directory, unsigned mask) {
  // Starts with an entry because list() must replace the contents; a call that merely appended
  // would leave "unset" in front.
  Names names{"unset"};
  EXPECT_EQ(files().list(directory, mask, names), kNoError) << directory;
  return names;
}

std::string FileSystemContract::readBack(std::string_view path) {
  std::string content = "unset";
  EXPECT_EQ(files().readAll(path, content), kNoError) << path;
  return content;
}

unsigned FileSystemContract::attributesOf(std::string_view path) {
  unsigned attributes = 0xFFFF;
  EXPECT_EQ(files().attributes(path, attributes), kNoError) << path;
  return attributes;
}

// Lets tests write expected names in any order. The "." goes to the front whatever listsBefore
// says, and the rest is sorted by it: "b.txt", ".", "A.TXT" becomes "." and then the two files in
// the order that this file system lists them. Without a "." none is added.
FileSystemContract::Names FileSystemContract::inListingOrder(Names names) {
  const auto dot = std::find(names.begin(), names.end(), ".");
  // Worked out before the erase, which invalidates the iterator.
  const bool withDot = dot != names.end();
  if (withDot) names.erase(dot);
  std::sort(names.begin(), names.end(),
            [&](const std::string& a, const std::string& b) { return files().listsBefore(a, b); });
  if (withDot) names.insert(names.begin(), ".");
  return names;
}

TEST_P(FileSystemContract, NamesMatchWithoutLetterCaseAndKeepTheirSpelling) {
  // The bytes E9 and C9 are é and É in Windows-1252. A hex escape takes in every hex digit that
  // follows, so a letter from A to F right after one would change the character; here a dot ends
  // it.
  start({{"C:\\Windows\\Caf\xE9.txt", "abc"}});
  for (std::string_view spelling : {"C:\\WINDOWS\\CAF\xC9.TXT", "c:/windows/caf\xE9.txt", "C:\\WINDOWS\\\\caf\xE9.TXT",
                                    "C:\\.\\WINDOWS\\.\\caf\xE9.txt", "C:\\Windows\\..\\WINDOWS\\CAF\xC9.TXT"}) {
    EXPECT_EQ(found(spelling, kMaskFiles), "Caf\xE9.txt") << spelling;
    EXPECT_EQ(readBack(spelling), "abc") << spelling;
  }
  EXPECT_EQ(listed("C:\\WINDOWS", kMaskFiles), Names{"Caf\xE9.txt"});
  // é and E are different letters.
  EXPECT_EQ(found("C:\\WINDOWS\\CAFE.TXT", kMaskFiles), "");
}

TEST_P(FileSystemContract, NewFileKeepsItsSpellingAndAnotherSpellingReplacesIt) {
  start({{"C:\\Windows\\"}});
  ASSERT_EQ(files().writeAll("C:\\WINDOWS\\New\xC9.ini", "1"), kNoError);
  EXPECT_EQ(machine().names("C:\\Windows"), Names{"New\xC9.ini"});
  // The second write must reach the first file. On a host that tells letter case apart, a plain
  // create would put another file beside it, and names() would then show two entries.
  ASSERT_EQ(files().writeAll("c:\\windows\\NEW\xC9.INI", "2"), kNoError);
  EXPECT_EQ(machine().names("C:\\Windows"), Names{"New\xC9.ini"});
  EXPECT_EQ(machine().content("C:\\Windows\\New\xC9.ini"), "2");
  EXPECT_EQ(found("C:\\WINDOWS\\NEW\xC9.INI", kMaskFiles), "New\xC9.ini");
}

TEST_P(FileSystemContract, BadNamesAreRefusedByEveryOperation) {
  start({{"C:\\a.txt", "x"}});
  // The form of a name is judged before anything is looked up. C:\dir:x\a.txt lies in a directory
  // that is not there and 1:\a.txt names no drive, yet both give kBadFileName and not a path or
  // device error.
  for (std::string_view path : {"C:\\*.txt", "C:\\a?.txt", "C:\\<a", "C:\\a>b", "C:\\a|b", "C:\\\"a\"",
                                "C:\\a\x01.txt", "C:\\dir:x\\a.txt", "1:\\a.txt", "C:\\a.txt\t", "*:\\a.txt"})
    for (const auto& [operation, e] : EveryOperation(files(), path, "C:\\a.txt"))
      EXPECT_EQ(e, kBadFileName) << operation << " " << path;
  // "copy from" has this file as its target, so a bad name that got through could have overwritten
  // it.
  EXPECT_EQ(machine().content("C:\\a.txt"), "x");
}

TEST_P(FileSystemContract, DrivesThatTheMachineDoesNotMapAreUnavailable) {
  start({{"C:\\a.txt", "x"}, {"D:\\data.txt", "d"}});
  EXPECT_EQ(found("d:\\DATA.TXT", kMaskFiles), "data.txt");
  EXPECT_EQ(readBack("D:\\DATA.TXT"), "d");
  for (std::string_view path : {"E:\\new.txt", "Q:\\", "q:\\D", "Z:\\a.txt"})
    for (const auto& [operation, e] : EveryOperation(files(), path, "C:\\a.txt"))
      EXPECT_EQ(e, kDeviceUnavailable) << operation << " " << path;
}

// A mask adds kinds of entry to the normal ones; it does not select one kind. So kAttrNormal finds
// RDONLY.TXT, whose read-only and archive bits hide nothing, while kAttrReadOnly misses
// HIDDEN.TXT. kMaskFiles admits hidden and system files but no directory; kMaskFilesAndDirectories
// admits hidden files and directories but not SYSTEM.TXT.
TEST_P(FileSystemContract, MasksAdmitAttributesAsDosSearchesDo) {
  if (!machine().keepsAttributes()) GTEST_SKIP() << kNoAttributes;
  start({{"C:\\D\\HIDDEN.TXT", "", kAttrHidden},
         {"C:\\D\\SYSTEM.TXT", "", kAttrSystem},
         {"C:\\D\\RDONLY.TXT", "", kAttrReadOnly | kAttrArchive},
         {"C:\\D\\SUB\\"}});
  struct Case {
    const char* path;
    unsigned mask;
    const char* expected;
  } cases[] = {
      {"C:\\D\\HIDDEN.TXT", kMaskFiles, "HIDDEN.TXT"},
      {"C:\\D\\HIDDEN.TXT", kMaskFilesAndDirectories, "HIDDEN.TXT"},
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

TEST_P(FileSystemContract, ListingHoldsEveryAdmittedEntryInTheOrderFindTakes) {
  if (!machine().keepsAttributes()) GTEST_SKIP() << kNoAttributes;
  // A.TXT, SUB and b.txt sort differently with and without regard to letter case: b.txt comes last
  // by byte value and second when case is ignored. That is why the expected lists are sorted by
  // the file system's own rule.
  start({{"C:\\D\\b.txt"}, {"C:\\D\\A.TXT", "", kAttrHidden}, {"C:\\D\\C.SYS", "", kAttrSystem}, {"C:\\D\\SUB\\"}});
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
    const Names expected = inListingOrder(c.expected);
    EXPECT_EQ(listed(c.directory, c.mask), expected) << c.directory << " mask " << c.mask;
    // The added backslash makes find search inside the directory. For "c:/d/" it doubles the
    // separator, which counts as one.
    EXPECT_EQ(found(c.directory + std::string("\\"), c.mask), expected.front()) << "find takes the first";
  }
  Names names;
  // Unlike find, list reports a missing directory as an error, and a file in its place gives the
  // same one.
  EXPECT_EQ(files().list("C:\\D\\NONE", kMaskEverything, names), kPathNotFound);
  EXPECT_EQ(files().list("C:\\D\\b.txt", kMaskEverything, names), kPathNotFound);
}

TEST_P(FileSystemContract, RemovedFileIsGoneForEveryRead) {
  start({{"C:\\D\\A.TXT", "a"}, {"C:\\D\\b.txt", "bb"}, {"C:\\D\\RO.TXT", "ro", kAttrReadOnly}, {"C:\\D\\SUB\\"}});
  ASSERT_EQ(files().remove("c:/d/a.txt"), kNoError);
  EXPECT_EQ(machine().attributes("C:\\D\\A.TXT"), std::nullopt);
  std::string text;
  unsigned attributes = 0;
  std::uint64_t bytes = 0;
  FileTime time;
  FileHandle handle = 0;
  // The operations are asked one by one, since one that kept its own record of the directory could
  // still answer for the deleted file.
  EXPECT_EQ(found("C:\\D\\A.TXT", kMaskEverything), "");
  EXPECT_EQ(found("C:\\D\\", kMaskEverything), ".");
  EXPECT_EQ(found("C:\\D\\", kMaskFiles), inListingOrder({"RO.TXT", "b.txt"}).front()) << "the next one comes first";
  EXPECT_EQ(listed("C:\\D", kMaskEverything), inListingOrder({".", "RO.TXT", "SUB", "b.txt"}));
  EXPECT_EQ(files().attributes("C:\\D\\A.TXT", attributes), kFileNotFound);
  EXPECT_EQ(files().readAll("C:\\D\\A.TXT", text), kFileNotFound);
  EXPECT_EQ(files().length("C:\\D\\A.TXT", bytes), kFileNotFound);
  EXPECT_EQ(files().modified("C:\\D\\A.TXT", time), kFileNotFound);
  EXPECT_EQ(files().openForReading("C:\\D\\A.TXT", handle), kFileNotFound);
  EXPECT_EQ(files().remove("C:\\D\\A.TXT"), kFileNotFound);
  EXPECT_EQ(files().copy("C:\\D\\A.TXT", "C:\\D\\X.TXT"), kFileNotFound);
  EXPECT_EQ(files().remove("C:\\D\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(files().remove("C:\\D\\SUB"), kFileNotFound) << "a directory is no file";
  EXPECT_EQ(files().remove("C:\\"), kPathFileAccessError);

  // A replaced file keeps its first spelling, but here the name was free again, so the old "A.TXT"
  // must not come back.
  ASSERT_EQ(files().writeAll("C:\\D\\a.Txt", "again"), kNoError);
  EXPECT_EQ(found("C:\\D\\A.TXT", kMaskEverything), "a.Txt") << "a file made anew keeps its new spelling";
  EXPECT_EQ(readBack("C:\\D\\A.TXT"), "again");
  EXPECT_EQ(machine().content("C:\\D\\a.Txt"), "again");
}

TEST_P(FileSystemContract, WrittenAndCopiedFilesReadBackWithTheirAttributesAndTime) {
  start({{"C:\\D\\A.TXT", "a"},
         {"C:\\D\\b.txt", "bb"},
         {"C:\\D\\RO.TXT", "ro", kAttrReadOnly},
         {"C:\\D\\SUB\\C.TXT", "c"}});
  // This reading and the one after the writes bracket them. NEW.TXT has to be dated between the
  // two, both ends included, since all three times may fall in one second.
  const FileTime before = LocalNow();
  ASSERT_EQ(files().writeAll("C:\\D\\A.TXT", "rewritten"), kNoError);
  ASSERT_EQ(files().writeAll("C:\\D\\NEW.TXT", "new"), kNoError);
  ASSERT_EQ(files().copy("C:\\D\\b.txt", "C:\\D\\SUB\\C.TXT"), kNoError);
  ASSERT_EQ(files().copy("C:\\D\\RO.TXT", "C:\\D\\COPY.TXT"), kNoError);
  const FileTime after = LocalNow();

  for (const auto& [path, content] : {std::pair{"C:\\D\\A.TXT", "rewritten"}, {"C:\\D\\NEW.TXT", "new"},
                                      {"C:\\D\\SUB\\C.TXT", "bb"}, {"C:\\D\\COPY.TXT", "ro"}}) {
    EXPECT_EQ(readBack(path), content) << path;
    EXPECT_EQ(machine().content(path), content) << path;
  }
  EXPECT_EQ(readBack("c:\\d\\new.txt"), "new");
  EXPECT_EQ(attributesOf("C:\\D\\COPY.TXT"), kAttrNormal) << "a new copy is writable";
  std::uint64_t bytes = 0;
  EXPECT_EQ(files().length("C:\\D\\A.TXT", bytes), kNoError);
  EXPECT_EQ(bytes, 9u);
  FileTime time;
  EXPECT_EQ(files().modified("C:\\D\\NEW.TXT", time), kNoError);
  EXPECT_TRUE(InOrder(before, time) && InOrder(time, after));
  EXPECT_EQ(listed("C:\\D\\", kMaskEverything),
            inListingOrder({".", "A.TXT", "COPY.TXT", "NEW.TXT", "RO.TXT", "SUB", "b.txt"}));

  // The error tells what stands in the way: a read-only bit gives kPermissionDenied, a directory
  // kPathFileAccessError, and a parent that is missing or is a file kPathNotFound. The refused
  // calls must change nothing, so RO.TXT still reads "ro" and the names at the end include no
  // F.TXT.
  EXPECT_EQ(files().writeAll("C:\\D\\RO.TXT", "x"), kPermissionDenied);
  EXPECT_EQ(files().copy("C:\\D\\A.TXT", "C:\\D\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(readBack("C:\\D\\RO.TXT"), "ro");
  EXPECT_EQ(files().writeAll("C:\\D\\SUB", "x"), kPathFileAccessError);
  EXPECT_EQ(files().writeAll("C:\\D\\SUB\\", "x"), kPathFileAccessError);
  EXPECT_EQ(files().writeAll("C:\\NONE\\F.TXT", "x"), kPathNotFound);
  EXPECT_EQ(files().writeAll("C:\\D\\A.TXT\\F.TXT", "x"), kPathNotFound) << "a file is no directory";
  EXPECT_EQ(files().writeAll("C:\\D\\NEW.TXT\\F.TXT", "x"), kPathNotFound) << "nor is one written here";
  EXPECT_EQ(machine().names("C:\\D"), inListingOrder({"A.TXT", "COPY.TXT", "NEW.TXT", "RO.TXT", "SUB", "b.txt"}));
}

TEST_P(FileSystemContract, ModifiedIsTheLocalTimeToTheSecond) {
  // An August afternoon: a time handed back in UTC, or converted with the winter offset, would be
  // hours off wherever those offsets differ from local time.
  const FileTime time{1996, 8, 13, 15, 25, 30};
  start({{"C:\\F.TXT", "12345", kAttrNormal, time}});
  FileTime read;
  ASSERT_EQ(files().modified("c:\\f.txt", read), kNoError);
  EXPECT_EQ(read, time);
  std::uint64_t bytes = 0;
  ASSERT_EQ(files().length("C:\\F.TXT", bytes), kNoError);
  EXPECT_EQ(bytes, 5u);
}

TEST_P(FileSystemContract, AttributesAreSetAndReadBackButTheDirectoryBitIsNot) {
  if (!machine().keepsAttributes()) GTEST_SKIP() << kNoAttributes;
  start({{"C:\\F.TXT", "x"}, {"C:\\DIR\\"}});
  EXPECT_EQ(attributesOf("C:\\F.TXT"), kAttrNormal);
  EXPECT_EQ(attributesOf("C:\\DIR"), kAttrDirectory);
  EXPECT_EQ(attributesOf("C:\\"), kAttrDirectory);

  // Setting replaces the whole set and does not add to it: kAttrNormal, given after all four bits,
  // brings the file back to kAttrNormal.
  ASSERT_EQ(files().setAttributes("c:\\f.txt", kAllSettable), kNoError);
  EXPECT_EQ(attributesOf("C:\\F.TXT"), kAllSettable);
  EXPECT_EQ(machine().attributes("C:\\F.TXT"), kAllSettable);
  ASSERT_EQ(files().setAttributes("C:\\F.TXT", kAttrNormal), kNoError);
  EXPECT_EQ(attributesOf("C:\\F.TXT"), kAttrNormal);
  EXPECT_EQ(machine().attributes("C:\\F.TXT"), kAttrNormal);

  // The directory bit is reported but cannot be changed. Directory plus archive on F.TXT reads
  // back as archive alone; hidden on DIR reads back as hidden plus directory, although the call
  // left the directory bit out.
  ASSERT_EQ(files().setAttributes("C:\\F.TXT", kAttrDirectory | kAttrArchive), kNoError);
  EXPECT_EQ(attributesOf("C:\\F.TXT"), kAttrArchive) << "a file stays one";
  ASSERT_EQ(files().setAttributes("C:\\DIR", kAttrHidden), kNoError);
  EXPECT_EQ(attributesOf("C:\\DIR"), kAttrHidden | kAttrDirectory) << "a directory stays one";
  EXPECT_EQ(machine().attributes("C:\\DIR"), kAttrHidden | kAttrDirectory);

  EXPECT_EQ(files().setAttributes("C:\\NONE.TXT", kAttrNormal), kFileNotFound);
  EXPECT_EQ(files().setAttributes("C:\\NODIR\\F.TXT", kAttrNormal), kPathNotFound);
  EXPECT_EQ(files().setAttributes("C:\\", kAttrNormal), kPathFileAccessError);
}

TEST_P(FileSystemContract, AttributeChangesDecideWhatFollows) {
  if (!machine().keepsAttributes()) GTEST_SKIP() << kNoAttributes;
  start({{"C:\\D\\A.TXT", "a"}, {"C:\\D\\b.txt", "bb"}, {"C:\\D\\RO.TXT", "ro", kAttrReadOnly}, {"C:\\D\\SUB\\"}});
  ASSERT_EQ(files().setAttributes("C:\\D\\RO.TXT", kAttrNormal), kNoError);
  // Two bits with separate effects: hidden takes b.txt out of a kAttrNormal search, and read-only
  // makes remove and writeAll fail.
  ASSERT_EQ(files().setAttributes("C:\\D\\b.txt", kAttrHidden | kAttrReadOnly), kNoError);
  EXPECT_EQ(found("C:\\D\\B.TXT", kAttrNormal), "") << "hidden now";
  EXPECT_EQ(found("C:\\D\\B.TXT", kMaskFiles), "b.txt") << "with the stored spelling";
  EXPECT_EQ(listed("C:\\D\\", kAttrNormal), inListingOrder({"A.TXT", "RO.TXT"}));
  EXPECT_EQ(listed("C:\\D\\", kMaskFilesAndDirectories), inListingOrder({".", "A.TXT", "RO.TXT", "SUB", "b.txt"}));

  EXPECT_EQ(files().remove("C:\\D\\b.txt"), kPermissionDenied);
  EXPECT_EQ(files().writeAll("C:\\D\\b.txt", "x"), kPermissionDenied);
  EXPECT_EQ(machine().content("C:\\D\\b.txt"), "bb");
  EXPECT_EQ(files().remove("C:\\D\\RO.TXT"), kNoError) << "cleared first";
  EXPECT_EQ(files().setAttributes("C:\\D\\RO.TXT", kAttrNormal), kFileNotFound);
  ASSERT_EQ(files().setAttributes("C:\\D\\A.TXT", kAttrSystem), kNoError);
  ASSERT_EQ(files().writeAll("C:\\D\\A.TXT", "x"), kNoError);
  EXPECT_EQ(attributesOf("C:\\D\\A.TXT"), kAttrSystem) << "a rewritten file keeps its attributes";
}

TEST_P(FileSystemContract, ReplacingKeepsTheTargetsAttributesAndLeavesNothingBeside) {
  if (!machine().keepsAttributes()) GTEST_SKIP() << kNoAttributes;
  start({{"C:\\WIN.INI", "old", kAttrHidden | kAttrArchive}, {"C:\\SRC.TXT", "copied"}});
  // New content arrives while the target's own attributes stay; copy does not bring over those of
  // SRC.TXT. An implementation that writes a second file and renames it into place has to carry
  // the hidden and archive bits across.
  ASSERT_EQ(files().writeAll("C:\\win.ini", "new"), kNoError);
  EXPECT_EQ(machine().content("C:\\WIN.INI"), "new");
  EXPECT_EQ(attributesOf("C:\\WIN.INI"), kAttrHidden | kAttrArchive);
  EXPECT_EQ(machine().attributes("C:\\WIN.INI"), kAttrHidden | kAttrArchive);

  ASSERT_EQ(files().copy("C:\\SRC.TXT", "C:\\WIN.INI"), kNoError);
  EXPECT_EQ(machine().content("C:\\WIN.INI"), "copied");
  EXPECT_EQ(attributesOf("C:\\WIN.INI"), kAttrHidden | kAttrArchive);
  EXPECT_EQ(machine().attributes("C:\\WIN.INI"), kAttrHidden | kAttrArchive);
  ASSERT_EQ(files().copy("C:\\SRC.TXT", "C:\\BACKUP.001"), kNoError);
  EXPECT_EQ(machine().content("C:\\BACKUP.001"), "copied");
  // A temporary file left in the root would appear here as a fourth name.
  EXPECT_EQ(machine().names("C:\\"), inListingOrder({"BACKUP.001", "SRC.TXT", "WIN.INI"}));
}

// A new file is never made over anything, whatever it is and however it
// is hidden; the name then holds what it held.
TEST_P(FileSystemContract, NewFilesGoOnlyWhereNothingIs) {
  start({{"C:\\SRC.TXT", "src"}, {"C:\\TAKEN.001", "old"}, {"C:\\DIR\\"}});
  // The stored name, the same name in other letters, a directory and the root. The root answers
  // with kPathFileAccessError, the other three with kFileAlreadyExists.
  const std::vector<std::string> taken = {"C:\\TAKEN.001", "c:\\taken.001", "C:\\DIR", "C:\\"};
  for (const std::string& path : taken) {
    SCOPED_TRACE(path);
    EXPECT_EQ(files().writeNew(path, "new"), path == "C:\\" ? kPathFileAccessError : kFileAlreadyExists);
    EXPECT_EQ(files().copyToNew("C:\\SRC.TXT", path), path == "C:\\" ? kPathFileAccessError : kFileAlreadyExists);
  }
  EXPECT_EQ(machine().content("C:\\TAKEN.001"), "old");
  ASSERT_EQ(files().writeNew("C:\\DIR\\New.Txt", "new"), kNoError);
  ASSERT_EQ(files().copyToNew("C:\\SRC.TXT", "C:\\TAKEN.002"), kNoError);
  EXPECT_EQ(machine().content("C:\\DIR\\New.Txt"), "new");
  EXPECT_EQ(machine().content("C:\\TAKEN.002"), "src");
  // A free name is not enough: writeNew needs the parent directory, and copyToNew needs its
  // source.
  EXPECT_EQ(files().writeNew("C:\\NODIR\\F.TXT", "x"), kPathNotFound);
  EXPECT_EQ(files().copyToNew("C:\\NONE.TXT", "C:\\TAKEN.003"), kFileNotFound);
  ASSERT_EQ(files().remove("C:\\TAKEN.001"), kNoError);
  EXPECT_EQ(files().writeNew("C:\\TAKEN.001", "again"), kNoError) << "a name that went is free";
  EXPECT_EQ(machine().content("C:\\TAKEN.001"), "again");
}

TEST_P(FileSystemContract, ReadOnlyTargetIsNotReplacedOrRemoved) {
  start({{"C:\\SRC.TXT", "src"}, {"C:\\RO.TXT", "old", kAttrReadOnly}});
  EXPECT_EQ(attributesOf("C:\\RO.TXT"), kAttrReadOnly);
  EXPECT_EQ(files().writeAll("C:\\RO.TXT", "new"), kPermissionDenied);
  EXPECT_EQ(files().copy("C:\\SRC.TXT", "C:\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(files().remove("C:\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(machine().content("C:\\RO.TXT"), "old");
  // Clearing the bit has to come before the second remove; the same call was refused while the bit
  // was set.
  ASSERT_EQ(files().setAttributes("C:\\RO.TXT", kAttrNormal), kNoError);
  EXPECT_EQ(machine().attributes("C:\\RO.TXT"), kAttrNormal);
  EXPECT_EQ(files().remove("C:\\RO.TXT"), kNoError);
  EXPECT_EQ(machine().attributes("C:\\RO.TXT"), std::nullopt);
}

TEST_P(FileSystemContract, MissingAndMisplacedEntriesGiveTheirErrors) {
  start({{"C:\\DIR\\F.TXT", "x"}, {"C:\\DIR\\SUB\\"}, {"C:\\EMPTY\\"}});
  std::string text;
  unsigned attributes = 0;
  std::uint64_t bytes = 0;
  FileHandle handle = 0;
  // kFileNotFound means that the parent directory is there but holds no such file. kPathNotFound
  // means that a step on the way is missing or is a file, as F.TXT is in F.TXT\G.TXT. A directory
  // given to remove counts as no file, while opening or writing it gives kPathFileAccessError.
  EXPECT_EQ(files().remove("C:\\NONE.TXT"), kFileNotFound);
  EXPECT_EQ(files().remove("C:\\NODIR\\F.TXT"), kPathNotFound);
  EXPECT_EQ(files().remove("C:\\DIR\\F.TXT\\G.TXT"), kPathNotFound);
  EXPECT_EQ(files().remove("C:\\DIR\\SUB"), kFileNotFound);
  EXPECT_EQ(files().readAll("C:\\NONE.TXT", text), kFileNotFound);
  EXPECT_EQ(files().openForReading("C:\\DIR", handle), kPathFileAccessError);
  EXPECT_EQ(files().attributes("C:\\NONE.TXT", attributes), kFileNotFound);
  EXPECT_EQ(files().length("C:\\NODIR\\F.TXT", bytes), kPathNotFound);
  EXPECT_EQ(files().writeAll("C:\\NODIR\\F.TXT", "x"), kPathNotFound);
  EXPECT_EQ(files().writeAll("C:\\DIR\\SUB", "x"), kPathFileAccessError);
  EXPECT_EQ(files().copy("C:\\NONE.TXT", "C:\\B.TXT"), kFileNotFound);
  // A copy whose source is missing must not leave an empty target behind.
  EXPECT_EQ(machine().attributes("C:\\B.TXT"), std::nullopt);

  // A missing directory gives kPathNotFound here and not kFileNotFound, and so does a file. DIR is
  // refused because it still holds F.TXT and SUB; EMPTY goes, though it is asked for in other
  // letters.
  EXPECT_EQ(files().removeDirectory("C:\\NODIR"), kPathNotFound);
  EXPECT_EQ(files().removeDirectory("C:\\DIR\\F.TXT"), kPathNotFound);
  EXPECT_EQ(files().removeDirectory("C:\\DIR"), kPathFileAccessError);
  EXPECT_EQ(files().removeDirectory("C:\\"), kPathFileAccessError);
  EXPECT_EQ(files().removeDirectory("C:\\empty"), kNoError);
  EXPECT_EQ(machine().attributes("C:\\EMPTY"), std::nullopt);
  EXPECT_EQ(machine().names("C:\\"), Names{"DIR"});
}

TEST_P(FileSystemContract, DirectoryGoesOnceEverythingInItWent) {
  start({{"C:\\D\\A.TXT", "a"},
         {"C:\\D\\b.txt", "bb"},
         {"C:\\D\\RO.TXT", "ro", kAttrReadOnly},
         {"C:\\D\\SUB\\C.TXT", "c"},
         {"C:\\KEEP\\K.TXT", "k"}});
  EXPECT_EQ(files().removeDirectory("C:\\D\\SUB"), kPathFileAccessError) << "it still holds C.TXT";
  ASSERT_EQ(files().remove("C:\\D\\SUB\\C.TXT"), kNoError);
  EXPECT_EQ(listed("C:\\D\\SUB\\", kMaskEverything), Names{"."});
  ASSERT_EQ(files().removeDirectory("C:\\D\\SUB\\"), kNoError);
  EXPECT_EQ(found("C:\\D\\SUB", kMaskEverything), "");
  EXPECT_EQ(found("C:\\D\\SUB\\", kMaskEverything), "");
  Names names;
  EXPECT_EQ(files().list("C:\\D\\SUB", kMaskEverything, names), kPathNotFound);
  // With the parent gone the error is kPathNotFound. Had just C.TXT been removed, it would be a
  // missing file in an existing directory, which gives kFileNotFound.
  EXPECT_EQ(files().writeAll("C:\\D\\SUB\\C.TXT", "x"), kPathNotFound) << "nothing below it is there";
  EXPECT_EQ(files().remove("C:\\D\\SUB\\C.TXT"), kPathNotFound);
  EXPECT_EQ(files().removeDirectory("C:\\D\\SUB"), kPathNotFound);

  for (const char* file : {"C:\\D\\A.TXT", "C:\\D\\b.txt"}) ASSERT_EQ(files().remove(file), kNoError);
  EXPECT_EQ(files().removeDirectory("C:\\D"), kPathFileAccessError) << "RO.TXT is left";
  // The read-only file blocks twice: it cannot be removed, and while it stays its directory cannot
  // go either. So the bit is cleared first, then the file goes, then the directory.
  ASSERT_EQ(files().setAttributes("C:\\D\\RO.TXT", kAttrNormal), kNoError);
  ASSERT_EQ(files().remove("C:\\D\\RO.TXT"), kNoError);
  EXPECT_EQ(files().removeDirectory("C:\\D"), kNoError);
  EXPECT_EQ(listed("C:\\", kMaskEverything), (Names{".", "KEEP"}));
  EXPECT_EQ(machine().names("C:\\"), Names{"KEEP"});
  EXPECT_EQ(files().removeDirectory("C:\\KEEP\\K.TXT"), kPathNotFound);
}

TEST_P(FileSystemContract, MadeDirectoryKeepsItsSpellingAndHoldsOnlyWhatGoesIntoIt) {
  start({{"C:\\D\\F.TXT", "f"}});
  // The parent is found through another spelling, c:\d, while the last part is stored as given.
  // Later lookups with é or É both reach it.
  ASSERT_EQ(files().makeDirectory("c:\\d\\New\xC9"), kNoError);
  EXPECT_EQ(machine().names("C:\\D"), inListingOrder({"F.TXT", "New\xC9"}));
  EXPECT_EQ(machine().attributes("C:\\D\\New\xC9"), kAttrDirectory);
  EXPECT_EQ(found("C:\\D\\new\xE9", kMaskEverything), "New\xC9");
  EXPECT_EQ(listed("C:\\D\\NEW\xC9\\", kMaskEverything), Names{"."});
  std::string text;
  unsigned attributes = 0;
  EXPECT_EQ(files().readAll("C:\\D\\NEW\xC9\\F.TXT", text), kFileNotFound) << "it is there, and empty";
  EXPECT_EQ(files().attributes("C:\\D\\NEW\xC9\\F.TXT", attributes), kFileNotFound);
  EXPECT_EQ(files().readAll("C:\\D\\NEW\xC9", text), kPathFileAccessError);

  // The directory made above has to serve as a parent at once, for a further directory and for a
  // file below that.
  ASSERT_EQ(files().makeDirectory("C:\\D\\NEW\xC9\\SUB"), kNoError);
  ASSERT_EQ(files().writeAll("C:\\D\\NEW\xC9\\SUB\\G.TXT", "g"), kNoError);
  EXPECT_EQ(machine().content("C:\\D\\New\xC9\\SUB\\G.TXT"), "g");
  EXPECT_EQ(listed("C:\\D\\NEW\xC9", kMaskEverything), (Names{".", "SUB"}));
  EXPECT_EQ(files().removeDirectory("C:\\D\\NEW\xC9\\SUB"), kPathFileAccessError) << "it holds G.TXT";

  // Taken by a file, a directory or a root, however spelled; or no parent.
  for (const auto& [path, error] : std::vector<std::pair<std::string, Err>>{
           {"C:\\D\\F.TXT", kPathFileAccessError},
           {"C:\\D\\NEW\xC9", kPathFileAccessError},
           {"c:\\d\\new\xE9\\", kPathFileAccessError},
           {"C:\\D", kPathFileAccessError},
           {"C:\\", kPathFileAccessError},
           {"C:\\NODIR\\X", kPathNotFound},
           {"C:\\D\\F.TXT\\X", kPathNotFound},
       })
    EXPECT_EQ(files().makeDirectory(path), error) << path;
  EXPECT_EQ(machine().content("C:\\D\\F.TXT"), "f");

  // Taken apart from the inside out, because removeDirectory refuses a directory that still holds
  // something.
  ASSERT_EQ(files().remove("C:\\D\\NEW\xC9\\SUB\\G.TXT"), kNoError);
  ASSERT_EQ(files().removeDirectory("C:\\D\\NEW\xC9\\SUB"), kNoError);
  ASSERT_EQ(files().removeDirectory("C:\\D\\NEW\xC9"), kNoError);
  EXPECT_EQ(machine().names("C:\\D"), Names{"F.TXT"});
}

TEST_P(FileSystemContract, SetModifiedDatesFilesAndDirectoriesAndNothingElse) {
  start({{"C:\\D\\F.TXT", "f", kAttrReadOnly}, {"C:\\D\\SUB\\"}});
  // The entries are made before any dating, since adding one to a directory commonly renews that
  // directory's own time, here that of C:\D.
  ASSERT_EQ(files().writeAll("C:\\D\\NEW.TXT", "new"), kNoError);
  ASSERT_EQ(files().makeDirectory("C:\\D\\MADE"), kNoError);
  // Winter and summer time, a leap day, the ends of the DOS years.
  const std::vector<std::pair<std::string, FileTime>> dated = {
      {"c:\\d\\f.txt", {1996, 1, 16, 2, 22, 0}},   {"C:\\D\\SUB", {1995, 7, 14, 23, 59, 59}},
      {"C:\\D\\NEW.TXT", {2000, 2, 29, 12, 0, 1}}, {"C:\\D\\MADE\\", {1980, 1, 1, 0, 0, 0}},
      {"C:\\D", {2107, 12, 31, 23, 59, 58}},
  };
  for (const auto& [path, time] : dated) ASSERT_EQ(files().setModified(path, time), kNoError) << path;
  // Read back in a second loop, after all five are dated, so that a call which disturbed the time
  // of another entry would show. F.TXT is read-only and still takes its new time.
  for (const auto& [path, time] : dated) {
    FileTime read;
    EXPECT_EQ(files().modified(path, read), kNoError) << path;
    EXPECT_EQ(read, time) << path;
  }
  EXPECT_EQ(machine().content("C:\\D\\F.TXT"), "f");
  EXPECT_EQ(machine().attributes("C:\\D\\F.TXT"), kAttrReadOnly);
  EXPECT_EQ(machine().content("C:\\D\\NEW.TXT"), "new");

  const FileTime time{1996, 1, 16, 2, 22, 0};
  for (const auto& [path, error] : std::vector<std::pair<std::string, Err>>{
           {"C:\\D\\NONE.TXT", kFileNotFound},
           {"C:\\NODIR\\F.TXT", kPathNotFound},
           {"C:\\D\\MADE\\NONE.TXT", kFileNotFound},
           {"C:\\", kPathFileAccessError},
       })
    EXPECT_EQ(files().setModified(path, time), error) << path;
  // February 30, month 13 and hour 24 are refused and not carried over into the next month, year
  // or day. A default FileTime is refused as well.
  for (const FileTime& invalid : {FileTime{1996, 2, 30, 0, 0, 0}, FileTime{1996, 13, 1, 0, 0, 0},
                                  FileTime{1996, 1, 1, 24, 0, 0}, FileTime{}})
    EXPECT_EQ(files().setModified("C:\\D\\NEW.TXT", invalid), kIllegalFunctionCall) << invalid.month;
  FileTime read;
  EXPECT_EQ(files().modified("C:\\D\\NEW.TXT", read), kNoError);
  EXPECT_EQ(read, (FileTime{2000, 2, 29, 12, 0, 1})) << "a refused time changes nothing";
}

// In use as a file shared for reading is on Windows: it is read and copied
// from, but not deleted, written or copied over.
TEST_P(FileSystemContract, FileInUseIsReadButNotChangedUntilItIsLetGo) {
  // The machine names the ways in which it can hold a file. Each gets a file of its own, and the
  // list has to be complete before start() receives it.
  const std::vector<std::string> kinds = machine().inUseKinds();
  std::vector<MachineEntry> entries{{"C:\\SRC.TXT", "src"}};
  for (const std::string& kind : kinds) entries.push_back({"C:\\" + kind + ".TXT", "old"});
  start(entries);
  for (const std::string& kind : kinds) {
    SCOPED_TRACE(kind);
    const std::string path = "C:\\" + kind + ".TXT";
    // The hold lasts until reset() below, so this object has to stay alive through the checks in
    // between.
    auto held = machine().holdInUse(path, kind);
    FileHandle handle = 0;
    std::string content;
    EXPECT_TRUE(files().inUse(path));
    ASSERT_EQ(files().openForReading(path, handle), kNoError);
    // Closed at once, so that the refusals below are owed to the hold and not to this test's own
    // handle.
    EXPECT_EQ(files().close(handle), kNoError);
    EXPECT_EQ(files().readAll(path, content), kNoError);
    EXPECT_EQ(content, "old");
    EXPECT_EQ(files().copy(path, "C:\\COPY.TXT"), kNoError);
    EXPECT_EQ(files().remove(path), kPermissionDenied);
    EXPECT_EQ(files().writeAll(path, "new"), kPermissionDenied);
    EXPECT_EQ(files().copy("C:\\SRC.TXT", path), kPermissionDenied);
    held.reset();
    EXPECT_FALSE(files().inUse(path));
    EXPECT_EQ(machine().content(path), "old");
    EXPECT_EQ(machine().content("C:\\COPY.TXT"), "old");
    EXPECT_EQ(files().remove(path), kNoError);
    // Cleared away so that the next kind's copy again makes a new file.
    ASSERT_EQ(files().remove("C:\\COPY.TXT"), kNoError);
  }
}

TEST_P(FileSystemContract, HandlesAreValidUntilClosedOrAllAreClosed) {
  start({{"C:\\A.TXT", "a"}});
  ASSERT_EQ(files().writeAll("C:\\NEW.TXT", "n"), kNoError);
  FileHandle first = 0, second = 0, written = 0;
  ASSERT_EQ(files().openForReading("C:\\A.TXT", first), kNoError);
  ASSERT_EQ(files().openForReading("C:\\A.TXT", second), kNoError);
  ASSERT_EQ(files().openForReading("C:\\NEW.TXT", written), kNoError);
  EXPECT_NE(first, second);
  EXPECT_NE(first, written);
  EXPECT_NE(second, written);
  EXPECT_EQ(files().close(first), kNoError);
  // A closed handle is no longer known, so a second close fails and is not ignored. No file is
  // opened between the two closes, since a number given out again could make the second one
  // succeed. closeAll() then ends the two handles still open, which belong to different files, and
  // closing those fails in the same way.
  EXPECT_EQ(files().close(first), kBadFileNameOrNumber);
  files().closeAll();
  EXPECT_EQ(files().close(second), kBadFileNameOrNumber);
  EXPECT_EQ(files().close(written), kBadFileNameOrNumber);
  ASSERT_EQ(files().openForReading("C:\\NEW.TXT", written), kNoError) << "closing changes no file";
  EXPECT_EQ(files().close(written), kNoError);
}

}  // namespace removecb::test
