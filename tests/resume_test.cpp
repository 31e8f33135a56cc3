// A run interrupted after its first change leaves its record in the machine
// directory; the next start offers to finish it, and finishes it with the
// same checks, though the product is gone from WIN.INI by then.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "host/host_run_record.h"
#include "program/run_record.h"
#include "support/hostile_runs.h"
#include "support/machine_dir.h"
#include "support/run_views.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using machine::MachineOptions;
using machine::WindowsRelease;

constexpr const char* kFinishQuestion =
    "36|An earlier uninstall of Cram-Box did not finish.\nFinish removing Cram-Box now?";
// The copy that would take the header out of WIN.INI fails: "Version=2.2"
// is gone by then.
const FaultRule kHeaderNotRemoved{.operation = "copy", .path = "c:\\windows\\win.ini", .error = kDiskFull,
                                  .times = 1, .skip = 3};
// One OK follows the backup's name: the script goes straight to the failure message, with no Abort
// for an Abort/Retry/Ignore box in between.
const std::string kUntilWinIniFails = kToBackup + "OK  # the failure\n";

// Binary, so that the CR LF line ends compare as they are. A file that cannot be opened reads as
// empty.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Drops the lines for single files and keeps the headings of the stages, so a test can check which
// stages ran without listing the files.
std::vector<std::string> PhaseStatuses(const RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& s : r.statuses())
    if (s.find("|File: ") == std::string::npos) out.push_back(s);
  return out;
}

// Two runs on one machine. The first fails in WIN.INI with its section half removed, the second
// finishes from the record, and the result is held against a run on an equal machine that was not
// interrupted.
TEST(Resume, AnInterruptedRunIsFinishedFromWhereItStoodAndItsTemporaryFileGoes) {
  const Baseline clean = MeasureBaseline({});
  Sandbox box({});
  const Scenario& s = box.machine();
  RunResult first = s.run(kUntilWinIniFails, {kHeaderNotRemoved});
  ASSERT_EQ(first.end.outcome, Outcome::Failed);
  // The rule lets three copies through and fails the fourth, so the key's line is already out of
  // the file while the header is still in it.
  EXPECT_TRUE(s.read(s.layout().winIni()).ends_with("[Cram-Box]\r\n")) << "its section has lost Version=2.2";
  ASSERT_TRUE(s.exists("C:\\WINDOWS\\TEMP\\CB0004.TMP")) << "the copy failed: the temporary file stays";
  ASSERT_TRUE(RecordLeft(box));

  // Two answers are enough: the finish question takes the place of the questions before removal,
  // and the backup is not announced a second time.
  RunResult second = s.run("Yes  # finish it\nOK  # completed\n");
  EXPECT_EQ(second.end.outcome, Outcome::Completed) << second.end.reason;
  EXPECT_THAT(second.messages(), ElementsAre(kFinishQuestion, "0|Cram-Box uninstalled."));
  // The leftover from the failed copy goes first, before the stages are taken up again.
  EXPECT_EQ(second.statuses().front(), "Removing: |File: C:\\WINDOWS\\TEMP\\CB0004.TMP");
  // The Pkware and backup stages are not in this list; it starts with the edit that failed.
  EXPECT_THAT(PhaseStatuses(second),
              ElementsAreArray({"Removing: |Cram-Box from win.ini", "Removing: |Cram-Box Program Group",
                                "Removing: |Cram-Box initial files.", "Removing: |Cram-Box directory"}));
  EXPECT_THAT(Unfinished(box, clean), ElementsAre());
  EXPECT_THAT(Violations(box, clean), ElementsAre());
  EXPECT_TRUE(second.unused.empty());
  ASSERT_EQ(second.ofKind("summary").size(), 1u);
  // The header is listed without "Version=2.2", because the earlier run had already taken that
  // line out.
  EXPECT_THAT(second.ofKind("summary").front().as<Event::Texts>("winini"),
              ElementsAre("[Cram-Box]", "ZIP=C:\\CB\\CRAM-BOX.EXE ^.ZIP", "CRAM-BOX.EXE=C:\\CB\\CRAM-BOX.EXE"))
      << "what this run took out";
}

// The record says which steps are done, not that the files are still the product's. Finishing
// therefore checks each file as a first run would, and the edited one is kept and reported.
TEST(Resume, TheFilesAreCheckedAgainAndAFileChangedSinceStays) {
  Scenario s;
  // Interrupted at the product's first file, whose search failed; then the
  // user edits another.
  const std::string first = "C:\\CB\\READ1ST.TXT", edited = "C:\\CB\\LICENSE.TXT";
  // The search for the first file fails and the run is aborted there, so the step that removes the
  // files is not done and the second run has to take it up.
  RunResult interrupted =
      s.run(std::string(kStartRun) + "Abort\nOK  # the failure\n",
            {{.operation = "find", .path = first, .error = kDeviceIoError, .times = 1}});
  ASSERT_EQ(interrupted.end.outcome, Outcome::Failed);
  s.write(edited, "the user's own text");

  // The kept file also keeps C:\CB from being removed, which accounts for the directory's message
  // among the expected ones.
  RunResult finished = s.run("Yes  # finish it\nOK  # kept\nOK  # the backup's name\nOK  # a file in C:\\CB\n"
                             "OK  # completed\n");
  EXPECT_EQ(finished.end.outcome, Outcome::Completed) << finished.end.reason;
  EXPECT_THAT(finished.messages(),
              ElementsAre(kFinishQuestion, "0|\n" + edited + " file not removed.",
                          "0|Backing up: c:\\windows\\Win.ini as c:\\windows\\wininiCb.001",
                          "0|Unable to remove directory C:\\CB\nopen or unknown file found.", "0|Cram-Box uninstalled."));
  EXPECT_FALSE(s.exists(first));
  EXPECT_EQ(s.read(edited), "the user's own text");
}

// Once .zip is empty, the registry no longer shows that the association was Cram-Box's. The record
// has to carry that knowledge over, or the command would be left behind.
TEST(Resume, ARunInterruptedBetweenClearingZipAndItsCommandClearsTheCommandToo) {
  const MachineOptions ninetyFive{.windows = WindowsRelease::Windows95};
  const Baseline clean = MeasureBaseline(ninetyFive);
  Sandbox box(ninetyFive);
  const Scenario& s = box.machine();
  const fs::path registry = s.dir() / "registry.reg";
  // The registry as installed, kept from before the run; the state between the two steps is built
  // from it below.
  const std::string installed = Read(registry);
  // Interrupted at the leftovers; then put back as a run killed right after
  // it emptied .zip would have left the database and the record.
  ASSERT_EQ(s.run(kToBackup + "Abort\nOK  # the failure\n",
                  {{.operation = "find", .path = "c:\\windows\\CRAM-BOX.LNK", .error = kDeviceIoError, .times = 1}})
                .end.outcome,
            Outcome::Failed);
  std::string record = Read(s.dir() / kRunRecordName);
  // This line must be there, as it is what tells the second run that the association had been
  // found.
  ASSERT_NE(record.find("Done=ZipAssociationFound\r\n"), std::string::npos);
  // Taking out this line makes the registry step count as not done, so the second run enters it
  // again. If the line were missing, erase would throw instead of passing unnoticed.
  record.erase(record.find("Done=Registry\r\n"), std::string("Done=Registry\r\n").size());
  std::ofstream(s.dir() / kRunRecordName, std::ios::binary) << record;
  std::string emptied = installed;
  // 22 is the length of @="Cram-Box_auto_file": the three characters before the name, its 18 and
  // the closing quote. Just the value is emptied; the rest of the registry stays as installed.
  emptied.replace(emptied.find("@=\"Cram-Box_auto_file\""), 22, "@=\"\"");
  std::ofstream(registry, std::ios::binary) << emptied;

  RunResult finished = s.run("Yes  # finish it\nOK  # completed\n");
  EXPECT_EQ(finished.end.outcome, Outcome::Completed) << finished.end.reason;
  // Compared as a whole with the registry that an uninterrupted run leaves.
  EXPECT_EQ(Read(registry), clean.finalRegistry) << "the command cleared, the file type gone";
}

// A machine whose last run failed in its WIN.INI edits, and what it held then.
struct InterruptedMachine {
  Sandbox box{{}};
  std::vector<std::string> tree;
  std::string record;

  // Uses EXPECT, because GoogleTest's ASSERT macros return from the function and cannot be used in
  // a constructor.
  InterruptedMachine() {
    EXPECT_EQ(s().run(kUntilWinIniFails, {kHeaderNotRemoved}).end.outcome, Outcome::Failed);
    tree = TreeOf(s().dir());
    record = Read(s().dir() / kRunRecordName);
  }
  const Scenario& s() const { return box.machine(); }
  // The record is compared by its bytes as well, since the tree lists it by name alone.
  bool unchanged() const { return TreeOf(s().dir()) == tree && Read(s().dir() / kRunRecordName) == record; }
};

// Declining must not use up the offer: the record stays byte for byte, and the second start asks
// the same question.
TEST(Resume, NoEndsTheProgramAndTheNextStartAsksAgain) {
  InterruptedMachine m;
  RunResult declined = m.s().run("No\n");
  EXPECT_EQ(declined.end.outcome, Outcome::Declined);
  EXPECT_THAT(declined.messages(), ElementsAre(kFinishQuestion));
  EXPECT_TRUE(m.unchanged());
  EXPECT_THAT(m.s().run("No\n").messages(), ElementsAre(kFinishQuestion));
}

// The plan runs through to Completed with the answers a real finish takes, yet the temporary file,
// WIN.INI's state and the record must all be there afterwards for the real one.
TEST(Resume, ADryRunPlansTheFinishAndLeavesTheRecordAsItIs) {
  InterruptedMachine m;
  RunResult planned = m.s().run("Yes  # finish it\nOK  # completed\n", {}, true, /*dryRun=*/true);
  EXPECT_EQ(planned.end.outcome, Outcome::Completed) << planned.end.reason;
  EXPECT_TRUE(m.unchanged());
}

// The record appears with the first change and goes with the last. Cancel at the confirmation
// comes before any change, completing erases it, and stopping after the backup leaves it for the
// next start.
TEST(Resume, OnlyARunThatChangedSomethingAndDidNotFinishLeavesItsRecord) {
  struct Row {
    const char* name;
    std::string answers;
    Outcome outcome;
    bool left;
  };
  const Row rows[] = {
      {"declined at the final confirmation", "click Removec1.Command1\nYes\nCancel\n", Outcome::Declined, false},
      {"completed", kAllYes, Outcome::Completed, false},
      {"cancelled after the backup's name", kToBackup + "key RemoveC2 32\nYes\n", Outcome::Cancelled, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Sandbox box({});
    EXPECT_EQ(box.machine().run(row.answers).end.outcome, row.outcome);
    EXPECT_EQ(RecordLeft(box), row.left);
  }
}

TEST(Resume, ARecordOfAnotherFormIsPassedByAndTheRunReplacesIt) {
  Sandbox box({});
  const Scenario& s = box.machine();
  std::ofstream(s.dir() / kRunRecordName) << "not a record of removecb's\n";
  // The answers are those of an ordinary run, with none for a finish question: a record that
  // cannot be read is no reason to offer one.
  RunResult r = s.run(kAllYes);
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_FALSE(RecordLeft(box));
}

// The record is written before the first change, so that no change can be made without one. If
// that write fails, the user gets the usual error box, and after Abort the machine is as it was.
TEST(Resume, AFailedFirstWriteOfTheRecordIsAnErrorOfTheRunBeforeAnythingChanged) {
  Scenario s;
  const std::vector<std::string> before = TreeOf(s.dir());
  RunResult r = s.run(RunSetup{.answers = std::string(kStartRun) + "Abort\nOK  # the failure\n",
                               .faults = {{.operation = "writeRecord", .error = kDiskFull, .times = 1}}});
  EXPECT_EQ(r.end.outcome, Outcome::Failed);
  EXPECT_THAT(r.messages(), ::testing::Contains("306|Disk full"));
  EXPECT_EQ(TreeOf(s.dir()), before);
}

// A record is taken whole or not at all. Each shape spoils a good text in one place, and the
// parser must refuse it rather than fill in or pass over what is wrong.
TEST(RunRecordText, ReadsBackWhatItWritesAndNothingElse) {
  // "D:\PK=ZIP\" checks that a line is split at its first equals sign, so that a value may contain
  // others.
  RunRecord r{.WinDir = "c:\\windows\\", .WinVersion = "4.00", .InfDir = "c:\\windows\\INF\\",
              .InstallPath = "C:\\Cb\\", .DestDir = "C:\\CB\\", .PkzipDir = "D:\\PK=ZIP\\",
              .ReleaseStamp = "1/16/96 2:22:00 AM", .PkDestAnswer = kIdNo, .PkDirAnswer = kIdYes,
              .RemovePkware = true, .BackupName = "c:\\windows\\wininiCb.002",
              .done = {RunStep::Files, RunStep::Backup}, .temporaries = {"C:\\WINDOWS\\TEMP\\CB0001.TMP"}};
  const std::string text = FormatRunRecord(r);
  EXPECT_EQ(ParseRunRecord(text), r);
  // The less obvious shapes: the answer 2 is Windows's number for Cancel, which is neither Yes nor
  // No, and CB00G1.TMP has a G where a hex digit belongs. AUTOEXEC.BAT matters because the files
  // listed as temporary are removed when the run is finished.
  const std::string shapes[] = {
      "",
      text.substr(0, text.size() - 2),                        // cut before its last line end
      "Uninstall Cram-Box run record 2" + text.substr(text.find("\r\n")),
      text + "WinDir=c:\\again\\\r\n",                        // a field twice
      text + "Done=Everything\r\n",                           // a step it does not know
      text + "Done=Files\r\n",                                // a step twice
      text + "Colour=blue\r\n",
      text + "Temporary=C:\\AUTOEXEC.BAT\r\n",                 // no temporary file's name
      text + "Temporary=C:\\WINDOWS\\TEMP\\CB00G1.TMP\r\n",
      text.substr(0, text.find("PkDestAnswer")) + "PkDestAnswer=2" + text.substr(text.find("\r\nPkDirAnswer")),
      text.substr(0, text.find("WinVersion")) + text.substr(text.find("InfDir")),  // a field missing
  };
  for (const std::string& shape : shapes) EXPECT_FALSE(ParseRunRecord(shape)) << shape;
}

class HostRunRecordTest : public ::testing::Test {
 protected:
  test::MachineDir machine;
  // Made from machine's configuration, so machine has to be declared first.
  HostRunRecord store{machine.config()};
  fs::path file() const { return machine.root() / kRunRecordName; }
};

// A missing record is an error to read but not to erase, so clearing up needs no check beforehand.
TEST_F(HostRunRecordTest, WritesWholeReadsBackAndErases) {
  std::string text = "unset";
  EXPECT_EQ(store.read(text), kFileNotFound);
  EXPECT_EQ(store.erase(), kNoError) << "nothing there is nothing to do";
  ASSERT_EQ(store.write("first\r\n"), kNoError);
  ASSERT_EQ(store.write("second\r\n"), kNoError);
  EXPECT_EQ(store.read(text), kNoError);
  EXPECT_EQ(text, "second\r\n");
  // The second write replaced the first, and no helper file is left beside the record.
  EXPECT_EQ(TreeOf(machine.root()), (std::vector<std::string>{"drive_c", kRunRecordName}));
  EXPECT_EQ(store.erase(), kNoError);
  EXPECT_EQ(store.read(text), kFileNotFound);
}

// What stands in the record's place must be an ordinary file. Following the link would read or
// overwrite a file elsewhere, so read, write and erase all refuse it.
TEST_F(HostRunRecordTest, NeitherALinkNorAFifoInItsPlaceIsReadOrWritten) {
  const fs::path elsewhere = machine.root() / "elsewhere";
  std::ofstream(elsewhere) << "someone else's";
  fs::create_symlink(elsewhere, file());
  std::string text;
  EXPECT_EQ(store.read(text), kPathFileAccessError);
  EXPECT_EQ(store.write("record\r\n"), kPathFileAccessError);
  EXPECT_EQ(store.erase(), kPathFileAccessError);
  EXPECT_EQ(Read(elsewhere), "someone else's");
  // Removes the link itself and not the file it points to, which makes room for the FIFO.
  fs::remove(file());
  // Opening a FIFO for reading normally blocks until a writer comes. None does here, so a plain
  // open would hang the test.
  ASSERT_EQ(mkfifo(file().c_str(), 0600), 0);
  EXPECT_EQ(store.read(text), kPathFileAccessError) << "and it did not hang";
}

}  // namespace
}  // namespace removecb::testing
