// The three removal routines over real files: what each deletes, keeps and
// tells the user, and the pending error it leaves for its caller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/ansi.h"
#include "support/file_removal.h"
#include "support/lock_holder.h"
#include "support/program_fixture.h"

namespace removecb::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::FileSetup;

constexpr const char* kFile = "C:\\CB\\CRAMBOX.DLL";
// Five bytes long, so a size check passes with the text "5" and fails with "4" or "6". A change of
// length means changing the sizes in the tables below.
constexpr const char* kContent = "12345";
// The same moment as kStampText, so the two change together. 14:05:09 on August 13 is written
// 8/13/96 2:05:09 PM: no leading zero in month, day or hour, a year of two digits, a twelve-hour
// clock.
const FileTime kStamp{1996, 8, 13, 14, 5, 9};
constexpr const char* kStampText = "8/13/96 2:05:09 PM";

enum class Routine { Verified, Plain };

// Lets one table drive both routines. The plain one takes no expected value, so it is ignored
// there. The verified one is called with kCompareSize, so date checks have to call
// RemoveVerifiedFile directly. The default "5" fits kContent: a test that leaves it out passes the
// size check and goes on to the deletion.
bool Remove(ProgramFixture& f, Routine routine, std::string_view path, std::string_view expected = "5") {
  return routine == Routine::Verified ? RemoveVerifiedFile(f.program, kCompareSize, path, expected)
                                      : RemovePlainFile(f.program, path);
}

// One OK line for each message box a row expects: two messages give two lines, none gives an empty
// script.
std::string Answers(size_t messages) {
  std::string out;
  for (size_t i = 0; i < messages; ++i) out += "OK\n";
  return out;
}

unsigned AttributesOf(ProgramFixture& f, std::string_view path) {
  unsigned attributes = 0xFFFF;
  EXPECT_EQ(f.program.os.files.attributes(path, attributes), kNoError) << path;
  return attributes;
}

// The pointer shape set last before the first message box.
std::string PointerBeforeFirstMessage(const RunResult& seen) {
  std::string shape;
  for (const Event& e : seen.events) {
    // Stops at the first box, so later shapes don't count. One shape, then "default", then a box
    // gives "default". A box with no pointer event before it gives an empty string, which differs
    // from "no message".
    if (e.kind == "msgbox") return shape;
    if (e.kind == "pointer") shape = e.text("shape");
  }
  return "no message";
}

TEST(FileRemoval, GuardedPathsAreLeftAloneWithTheErrorAsItWas) {
  struct Row {
    const char* path;
    bool guarded;
  };
  const Row rows[] = {
      {"", true},
      {"c:\\windows\\", true},
      {"C:\\CB\\", true},
      {"C:\\CB\\CB-ZIP\\", true},
      {"c:\\cb\\", false},       // DestDir in other letters
      {"C:\\WINDOWS\\", false},  // WinDir upper-cased
  };
  for (const Row& row : rows) {
    for (Routine routine : {Routine::Verified, Routine::Plain}) {
      SCOPED_TRACE(std::string(row.path) + (routine == Routine::Verified ? " verified" : " plain"));
      ProgramFixture f;
      // Raised beforehand because an untouched error and a cleared one would otherwise both read
      // 0. A guarded path returns with kPermissionDenied still pending, an unguarded one with
      // number 0.
      f.program.err.raise(kPermissionDenied);
      EXPECT_TRUE(Remove(f, routine, row.path));
      RunResult seen = f.seen();
      EXPECT_THAT(seen.messages(), IsEmpty());
      EXPECT_EQ(f.program.err.number(), row.guarded ? kPermissionDenied.number : 0);
      // Only the plain routine shows a guarded path.
      const bool shown = !row.guarded || routine == Routine::Plain;
      EXPECT_EQ(seen.statuses(), shown ? std::vector<std::string>{"Removing: |File: " + std::string(row.path)}
                                       : std::vector<std::string>{});
    }
  }
  ProgramFixture f;
  EXPECT_TRUE(f.machine.exists("C:\\CB\\CB-ZIP"));
}

TEST(FileRemoval, MissingFileIsDoneWithoutAMessage) {
  // Two ways to be missing: the first path lacks the file, the second its directory as well. Both
  // count as done.
  for (const char* path : {"C:\\CB\\GONE.EXE", "C:\\NODIR\\GONE.EXE"}) {
    SCOPED_TRACE(path);
    ProgramFixture f;
    f.program.err.raise(kPermissionDenied);
    EXPECT_TRUE(RemoveVerifiedFile(f.program, kCompareSize, path, "5"));
    EXPECT_FALSE(f.program.err.any());
    RunResult verified = f.seen();
    EXPECT_THAT(verified.messages(), IsEmpty());
    // Shown, then the file's pause.
    std::vector<std::string> order;
    // Statuses and pauses go into one list because their order is under test; two lists would lose
    // it. std::to_string writes a double with six decimals, so a pause of 0.25 becomes "pause
    // 0.250000".
    for (const Event& e : verified.events)
      if (e.kind == "status") order.push_back("status " + e.text("object"));
      else if (e.kind == "pause") order.push_back("pause " + std::to_string(std::get<double>(*e.find("seconds"))));
    EXPECT_THAT(order, ElementsAre("status File: " + std::string(path), "pause 0.250000"));

    ProgramFixture plain;
    EXPECT_TRUE(RemovePlainFile(plain.program, path));
    EXPECT_THAT(plain.seen().messages(), IsEmpty());
    EXPECT_THAT(plain.seen().ofKind("pause"), IsEmpty());
  }
}

TEST(FileRemoval, VerifiedFileGoesOnlyWhenItsSizeOrDateMatches) {
  struct Row {
    const char* name;
    unsigned attributes;
    FileTime modified;
    Verification check;
    const char* expected;
    bool removed;
  };
  // The size is compared as text, so "05" and " 5" fail although both read as five. In dates, hour
  // 0 is written 12 AM, noon 12 PM, and the year 2000 becomes 00. The row "size for a date" shows
  // that the chosen check decides: "5" would have passed by size.
  const Row rows[] = {
      {"size", kAttrNormal, kStamp, kCompareSize, "5", true},
      {"read-only", kAttrReadOnly, kStamp, kCompareSize, "5", true},
      {"hidden and system", kAttrHidden | kAttrSystem, kStamp, kCompareSize, "5", true},
      {"size one more", kAttrNormal, kStamp, kCompareSize, "6", false},
      {"size one less", kAttrNormal, kStamp, kCompareSize, "4", false},
      {"leading zero", kAttrNormal, kStamp, kCompareSize, "05", false},
      {"leading blank", kAttrNormal, kStamp, kCompareSize, " 5", false},
      {"date", kAttrNormal, kStamp, kCompareDate, kStampText, true},
      {"date a second later", kAttrNormal, kStamp, kCompareDate, "8/13/96 2:05:10 PM", false},
      {"date in the morning", kAttrNormal, kStamp, kCompareDate, "8/13/96 2:05:09 AM", false},
      {"size for a date", kAttrNormal, kStamp, kCompareDate, "5", false},
      {"past midnight", kAttrNormal, {1996, 8, 13, 0, 5, 9}, kCompareDate, "8/13/96 12:05:09 AM", true},
      {"noon", kAttrNormal, {1996, 8, 13, 12, 0, 0}, kCompareDate, "8/13/96 12:00:00 PM", true},
      {"year 2000", kAttrNormal, {2000, 1, 2, 9, 3, 4}, kCompareDate, "1/2/00 9:03:04 AM", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFixture f({.answers = row.removed ? "" : "OK\n"});
    f.machine.writeFile(kFile, kContent, FileSetup{.attributes = row.attributes, .modified = row.modified});
    // The result is true for a kept file too, so it doesn't tell whether the file went; the
    // existence check below does.
    EXPECT_TRUE(RemoveVerifiedFile(f.program, row.check, kFile, row.expected));
    EXPECT_EQ(f.machine.exists(kFile), !row.removed);
    EXPECT_FALSE(f.program.err.any());
    // No error is pending: the message begins with the line feed.
    EXPECT_EQ(f.seen().messages(), row.removed ? std::vector<std::string>{}
                                               : std::vector<std::string>{"0|\nC:\\CB\\CRAMBOX.DLL file not removed."});
    if (!row.removed) {
      EXPECT_EQ(AttributesOf(f, kFile), row.attributes);
    }
    EXPECT_EQ(f.seen().kept(), row.removed ? std::vector<std::string>{}
                                           : std::vector<std::string>{std::string(kFile) + "|differs"});
  }
}

TEST(FileRemoval, AKeptFileIsNotedWithWhatWasFoundAndWhatWasExpected) {
  struct Row {
    Verification check;
    const char* expected;
    const char* detail;
  };
  // The detail gives what was found first and what was expected second. A size is put as a byte
  // count, a date in the same text form that the check compares.
  const Row rows[] = {
      {kCompareSize, "6", "size 5 bytes, 6 expected"},
      {kCompareDate, "1/16/96 2:22:00 AM", "dated 8/13/96 2:05:09 PM, 1/16/96 2:22:00 AM expected"},
  };
  for (const Row& row : rows) {
    ProgramFixture f({.answers = "OK\n"});
    f.machine.writeFile(kFile, kContent, FileSetup{.modified = kStamp});
    RemoveVerifiedFile(f.program, row.check, kFile, row.expected);
    std::vector<Event> kept = f.seen().ofKind("kept");
    // Has to stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().text("detail"), row.detail);
    EXPECT_TRUE(kept.front().note);
  }
}

// A file another program holds is read, as on Windows one shared for
// reading is: it passes the in-use test, and only its deletion fails.
TEST(FileRemoval, FileInUseStaysAsADeletionThatFailed) {
  struct Row {
    Routine routine;
    std::vector<std::string> messages;
  };
  // Both routines keep the file and leave the error pending, but the verified one shows no box, so
  // its scripted OK goes unused.
  const Row rows[] = {
      {Routine::Verified, {}},
      {Routine::Plain, {"0|Permission denied\nC:\\CB\\CRAMBOX.DLL file not removed."}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.routine == Routine::Verified ? "verified" : "plain");
    ProgramFixture f({.answers = "OK\n"});
    f.machine.writeFile(kFile, kContent);
    // The lock is taken on the host's own file, so the path is translated first. If it were not
    // held, the deletion would succeed and the rows would test nothing, hence the ASSERT that
    // follows.
    test::LockHolder holder(f.machine.host(kFile), test::LockHolder::kFlock);
    ASSERT_TRUE(holder.locked());
    EXPECT_TRUE(Remove(f, row.routine, kFile));
    EXPECT_TRUE(f.program.err.is(kPermissionDenied));
    RunResult seen = f.seen();
    EXPECT_EQ(seen.messages(), row.messages);
    if (!row.messages.empty()) {
      EXPECT_EQ(PointerBeforeFirstMessage(seen), "default");
    }
    EXPECT_THAT(seen.kept(), ElementsAre(std::string(kFile) + "|delete-failed"));
    holder.letGo();
    EXPECT_TRUE(f.machine.exists(kFile));
  }
}

TEST(FileRemoval, FailingStepsLeaveTheirErrorForTheCaller) {
  struct Row {
    const char* name;
    Routine routine;
    const char* path;
    FaultRule fault;
    bool result;
    Err error;
    std::vector<std::string> messages;
    bool removed;
    const char* kept;  // the reason noted, none when nullptr
  };
  // The step that fails decides the outcome. A failed search returns false without a message; a
  // failure in a later step returns true and leaves its error pending. A failed attribute change
  // does not end the routine: this file has no read-only bit, so the deletion still succeeds. The
  // Q: row injects no fault, since the missing drive gives the error by itself.
  const Row rows[] = {
      {"search fails", Routine::Verified, kFile, {"find", kFile, kDiskNotReady}, false, kDiskNotReady, {}, false,
       "not-found"},
      {"search fails", Routine::Plain, kFile, {"find", kFile, kDiskNotReady}, false, kDiskNotReady, {}, false,
       "not-found"},
      {"no such drive", Routine::Verified, "Q:\\CRAMBOX.DLL", {}, false, kDeviceUnavailable, {}, false,
       "not-found"},
      {"size unreadable", Routine::Verified, kFile, {"length", kFile, kDeviceIoError}, true, kDeviceIoError,
       {"0|Device I/O error\nC:\\CB\\CRAMBOX.DLL file not removed."}, false, "unreadable"},
      {"deletion fails", Routine::Verified, kFile, {"remove", kFile, kPermissionDenied}, true, kPermissionDenied,
       {}, false, "delete-failed"},
      {"deletion fails", Routine::Plain, kFile, {"remove", kFile, kPermissionDenied}, true, kPermissionDenied,
       {"0|Permission denied\nC:\\CB\\CRAMBOX.DLL file not removed."}, false, "delete-failed"},
      {"attributes stay, deletion goes on", Routine::Plain, kFile,
       {"setAttributes", kFile, kPermissionDenied}, true, kPermissionDenied,
       {"0|Permission denied\nC:\\CB\\CRAMBOX.DLL file not removed."}, true, nullptr},
      {"attributes stay, deletion goes on", Routine::Verified, kFile, {"setAttributes", kFile, kPermissionDenied},
       true, kPermissionDenied, {}, true, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + (row.routine == Routine::Verified ? " verified" : " plain"));
    ProgramFixture f({.answers = Answers(row.messages.size()), .faults = {row.fault}});
    // Written for the Q: row as well, where it must still be there afterwards.
    f.machine.writeFile(kFile, kContent);
    EXPECT_EQ(Remove(f, row.routine, row.path), row.result);
    EXPECT_TRUE(f.program.err.is(row.error)) << f.program.err.number();
    EXPECT_EQ(f.seen().messages(), row.messages);
    EXPECT_EQ(f.machine.exists(kFile), !row.removed);
    EXPECT_EQ(f.seen().kept(), row.kept ? std::vector<std::string>{std::string(row.path) + "|" + row.kept}
                                        : std::vector<std::string>{});
  }
}

// The fault is the one from the attribute rows above, but here the read-only bit is set and stays
// set. The file therefore survives where a normal one was deleted, and the reason noted is
// "read-only" instead of "delete-failed".
TEST(FileRemoval, AReadOnlyFileWhoseAttributesStayIsNotedAsReadOnly) {
  for (Routine routine : {Routine::Verified, Routine::Plain}) {
    ProgramFixture f({.answers = routine == Routine::Plain ? "OK\n" : "",
                      .faults = {{"setAttributes", kFile, kPermissionDenied}}});
    f.machine.writeFile(kFile, kContent, FileSetup{.attributes = kAttrReadOnly});
    EXPECT_TRUE(Remove(f, routine, kFile));
    EXPECT_TRUE(f.machine.exists(kFile));
    EXPECT_THAT(f.seen().kept(), ElementsAre(std::string(kFile) + "|read-only"));
  }
}

TEST(FileRemoval, SpecialNamesSkipTheInUseTest) {
  // Every open for reading fails: only a file that is opened shows it.
  struct Row {
    const char* path;
    unsigned attributes;
    const char* expected;
    bool removed;
    const char* message;  // after "0|"
    unsigned attributesKept = kAttrNormal;
  };
  // OTHER.EXE is the control: its size fits, but the failed open keeps it. A name containing
  // REMOVECB.EXE skips the open and still has its size checked, so "6" keeps it. A name containing
  // CRAM-BOX.PIF goes whatever its size, as "6" against five bytes shows.
  const Row rows[] = {
      {"C:\\CB\\OTHER.EXE", kAttrNormal, "5", false, "Permission denied\nC:\\CB\\OTHER.EXE file can not be removed."},
      {"C:\\CB\\REMOVECB.EXE", kAttrNormal, "5", true, nullptr},
      {"c:\\cb\\removecb.exe", kAttrNormal, "5", true, nullptr},
      {"C:\\CB\\REMOVECB.EXE", kAttrHidden, "6", false, "\nC:\\CB\\REMOVECB.EXE file not removed.", kAttrHidden},
      {"C:\\CB\\XREMOVECB.EXE.BAK", kAttrNormal, "6", false, "\nC:\\CB\\XREMOVECB.EXE.BAK file not removed."},
      {"C:\\CB\\CRAM-BOX.PIF", kAttrReadOnly, "6", true, nullptr},
      {"C:\\CB\\OLDCRAM-BOX.PIF", kAttrHidden, "6", true, nullptr},
      // The first name contained decides: the uninstaller's identity check.
      {"C:\\CB\\CRAM-BOX.PIF.REMOVECB.EXE", kAttrNormal, "6", false,
       "\nC:\\CB\\CRAM-BOX.PIF.REMOVECB.EXE file not removed."},
      {"C:\\CB\\REMOVECB.INF", kAttrHidden | kAttrReadOnly, "5", true, nullptr},
      // Its attributes are cleared before the check that keeps it.
      {"C:\\CB\\REMOVECB.INF", kAttrHidden | kAttrReadOnly, "6", false, "\nC:\\CB\\REMOVECB.INF file not removed.",
       kAttrNormal},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.path) + " " + row.expected);
    ProgramFixture f({.answers = row.message ? "OK\n" : "", .faults = {{"openForReading", "", kPermissionDenied}}});
    const std::string file = ToAnsiUpper(row.path);  // as the host spells it
    f.machine.writeFile(file, kContent, FileSetup{.attributes = row.attributes});
    // The routine gets the row's spelling, not the file's. For c:\cb\removecb.exe the file written
    // is C:\CB\REMOVECB.EXE, so both the name test and the deletion have to disregard letter case.
    EXPECT_TRUE(RemoveVerifiedFile(f.program, kCompareSize, row.path, row.expected));
    EXPECT_EQ(f.machine.exists(file), !row.removed);
    EXPECT_EQ(f.seen().messages(),
              row.message ? std::vector<std::string>{"0|" + std::string(row.message)} : std::vector<std::string>{});
    if (!row.removed) {
      EXPECT_EQ(AttributesOf(f, row.path), row.attributesKept);
    }
  }
}

TEST(DirectoryRemoval, GoesOnlyWhenNothingIsLeftInIt) {
  // Ends in a backslash, which the message texts drop and the kept note retains.
  constexpr const char* kDir = "C:\\CB\\SUB\\";
  constexpr const char* kUnable = "0|Unable to remove directory C:\\CB\\SUB\nopen or unknown file found.";
  constexpr const char* kError = "0|Error removing directory C:\\CB\\SUB";
  struct Row {
    const char* name;
    const char* dir;
    std::function<void(const test::MachineDir&)> setup;
    std::vector<FaultRule> faults;
    bool result;
    Err error;
    std::vector<std::string> messages;
    bool removed;
    const char* kept = nullptr;  // the reason noted
  };
  const auto empty = [](const test::MachineDir& m) { m.makeDirectory("C:\\CB\\SUB"); };
  const auto holding = [](unsigned attributes) {
    // Captures by value, because this lambda is stored in the table and called after holding() has
    // returned; a reference to the parameter would dangle.
    return [attributes](const test::MachineDir& m) {
      m.writeFile("C:\\CB\\SUB\\LEFT.DAT", "x", FileSetup{.attributes = attributes});
    };
  };
  // Hidden and system files count as left over and give the "Unable" text with no error. A
  // subdirectory does not: the removal is tried, fails and gives the "Error removing" text. A
  // failed listing returns true without a message, yet the directory stays and the error is
  // pending.
  const Row rows[] = {
      {"empty", kDir, empty, {}, true, kNoError, {}, true},
      {"a hidden file", kDir, holding(kAttrHidden), {}, false, kNoError, {kUnable}, false, "files-left"},
      {"a system file", kDir, holding(kAttrSystem), {}, false, kNoError, {kUnable}, false, "files-left"},
      {"an empty subdirectory", kDir, [](const test::MachineDir& m) { m.makeDirectory("C:\\CB\\SUB\\EMPTY"); },
       {}, false, kPathFileAccessError, {kError}, false, "removal-failed"},
      {"not there", kDir, [](const test::MachineDir&) {}, {}, true, kNoError, {}, false},
      {"empty text", "", empty, {}, true, kNoError, {}, false},
      {"listing fails", kDir, empty, {{"find", kDir, kDiskNotReady, 1}}, true, kDiskNotReady, {}, false,
       "unreadable"},
      {"removal fails", kDir, empty, {{"removeDirectory", "C:\\CB\\SUB", kPermissionDenied}}, false,
       kPermissionDenied, {kError}, false, "removal-failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFixture f({.answers = Answers(row.messages.size()), .faults = row.faults});
    row.setup(f.machine);
    // Taken before the call because the row "not there" has no directory from the start: its
    // removed is false, and still nothing may exist afterwards.
    const bool existed = f.machine.exists("C:\\CB\\SUB");
    // An old error that no row expects shows that the routine clears what was pending on entry,
    // even for an empty path.
    f.program.err.raise(kDeviceIoError);
    EXPECT_EQ(RemoveInstallDir(f.program, row.dir), row.result);
    EXPECT_TRUE(f.program.err.is(row.error)) << f.program.err.number();
    EXPECT_EQ(f.seen().messages(), row.messages);
    EXPECT_EQ(f.machine.exists("C:\\CB\\SUB"), existed && !row.removed);
    EXPECT_THAT(f.seen().statuses(), IsEmpty());
    EXPECT_EQ(f.seen().kept(), row.kept ? std::vector<std::string>{std::string(kDir) + "|" + row.kept}
                                        : std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace removecb::testing
