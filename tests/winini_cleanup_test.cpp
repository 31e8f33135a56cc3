// The WIN.INI stretch of whole runs: the backup's name and bytes, the
// removals the descriptor chooses, and how a failure there ends the run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <utility>

#include "host/host_platform.h"
#include "support/machine_dir.h"
#include "support/scenario.h"
#include "wrappers/file_system_wrapper.h"

namespace removecb::testing {
namespace {

using ::testing::ElementsAreArray;


// Works for 1 to 9 only, since the two zeros are fixed: 3 gives wininiCb.003. The part before the
// bar is the number that messages() puts ahead of each text.
std::string BackupMessage(int number) {
  return "0|Backing up: c:\\windows\\Win.ini as c:\\windows\\wininiCb.00" + std::to_string(number);
}

// From the status of the removals to the next status: "P" for each pause
// (all of 1.1 seconds, pumping events), "C" for each copy onto WIN.INI.
std::string RemovalSteps(const RunResult& r) {
  // Stays empty if the status of the removals never comes, so a run that ends earlier fails the
  // comparison instead of passing unnoticed.
  std::string steps;
  bool inside = false;
  for (const Event& e : r.events) {
    if (e.kind == "status") {
      // The next status of any kind closes the stretch, which keeps the pauses and copies of later
      // stages out of the result.
      if (inside) break;
      inside = e.text("object") == "Cram-Box from win.ini";
    } else if (inside && e.kind == "pause") {
      EXPECT_EQ(std::get<double>(*e.find("seconds")), 1.1);
      EXPECT_TRUE(std::get<bool>(*e.find("pump")));
      // Counted even when the length or pump check above fails, so a wrong pause is reported
      // without also shifting the step string.
      steps += 'P';
    } else if (inside && e.kind == "change" && e.text("op") == "copy" && e.text("to") == "c:\\windows\\win.ini") {
      steps += 'C';
    }
  }
  return steps;
}

TEST(WinIniBackup, TakesTheFirstFreeNumberAndCopiesWinIniBeforeTheEdits) {
  // The last row shows that the lowest free number is taken, not the one after the highest
  // present: with only 002 there, the backup is 001. Hidden and read-only files occupy their
  // number like any other.
  const struct {
    const char* name;
    std::vector<std::pair<int, unsigned>> present;  // number, attributes
    int expected;
  } rows[] = {
      {"none present", {}, 1},
      {"001 and 002 present", {{1, kAttrNormal}, {2, kAttrNormal}}, 3},
      {"001 hidden and 002 read-only", {{1, kAttrHidden}, {2, kAttrReadOnly}}, 3},
      {"only 002 present", {{2, kAttrNormal}}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    for (const auto& [number, attributes] : row.present) {
      const std::string name = "C:\\WINDOWS\\wininiCb.00" + std::to_string(number);
      s.write(name, "earlier backup");
      // Only the hidden attribute depends on extended attributes here. The skip leaves the whole
      // test, so the rows after this one do not run either.
      if (attributes & kAttrHidden && !test::HostSupportsXattrs(s.host("C:\\WINDOWS\\")))
        GTEST_SKIP() << "no extended attributes here";
      ASSERT_TRUE(test::SetHostAttributes(s.host(name), attributes));
    }
    // Read before the run, because the run edits WIN.INI afterwards and the backup must hold the
    // bytes from before those edits.
    const std::string winIni = s.read(s.layout().winIni());
    RunResult r = s.run(kAllYes);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_THAT(r.messages(), ::testing::Contains(BackupMessage(row.expected)));
    EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.00" + std::to_string(row.expected)), winIni);
    for (const auto& present : row.present)
      EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.00" + std::to_string(present.first)), "earlier backup");
  }
}

// Another uninstaller that makes a backup of the same name between this
// run's search and its copy.
class NameTakenMeanwhile final : public FileSystemWrapper {
 public:
  NameTakenMeanwhile(FileSystem& below, std::filesystem::path host) : FileSystemWrapper(below), host_(std::move(host)) {}
  Err copyToNew(std::string_view from, std::string_view to) override {
    // std::exchange returns the old value of done_, so only the first call plants the file. It is
    // written straight to the host path just before the call is passed on, so the copy below meets
    // a name that the search had found free. The next attempt, for 002, goes through undisturbed.
    if (!std::exchange(done_, true)) std::ofstream(host_, std::ios::binary) << "another run's backup";
    return FileSystemWrapper::copyToNew(from, to);
  }

 private:
  std::filesystem::path host_;
  bool done_ = false;
};

TEST(WinIniBackup, ANameTakenSinceTheSearchIsNeverCopiedOver) {
  Scenario s;
  const std::string winIni = s.read(s.layout().winIni());
  // Uses runOn rather than run because the platform has to be built here, with its file system
  // wrapped. The host is local to this callback, so run must be called inside it, while the
  // platform still exists.
  RunResult r = s.runOn(kAllYes, [&](const MachineConfig& config, WindowSystem& windows, Journal& journal,
                                     const std::function<void(Platform)>& run) {
    const std::filesystem::path taken = s.host("C:\\WINDOWS\\wininiCb.001");
    HostPlatform host(config, windows, journal,
                      {.instantClock = true,
                       .decorate = {.files = [&](FileSystem& below) -> std::unique_ptr<FileSystem> {
                         return std::make_unique<NameTakenMeanwhile>(below, taken);
                       }}});
    run(host.platform());
  });
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.001"), "another run's backup");
  // The collision costs only a number: the run goes on to 002 and completes without a failure
  // message.
  EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.002"), winIni);
  EXPECT_THAT(r.statuses(), ::testing::Contains("Backing up |Win.ini file as c:\\windows\\wininiCb.002"));
}

// The descriptor's [Winini] keys choose the texts; the settings go only
// from the product's section, whichever header text the descriptor names.
TEST(WinIniRemovals, TakeTheDescriptorsTextsInOrderWithAPauseAfterEach) {
  // Two lines share the key ZIP, so a removal by key alone could take the wrong one. The
  // descriptor gives the whole line, and only the line that matches it goes.
  const std::string extensions = "[Extensions]\r\ntxt=notepad.exe ^.txt\r\nZIP=C:\\CB\\CRAM-BOX.EXE ^.ZIP\r\n"
                                 "ZIP=C:\\CB\\CB.EXE ^.ZIP\r\n";
  const std::string programs = "[Programs]\r\nCRAM-BOX.EXE=C:\\CB\\CRAM-BOX.EXE\r\nCB.EXE=C:\\CB\\CB.EXE\r\n";
  // Repeats Version=2.2 and Unzip=0 from the product's section. These must stay, which shows that
  // the settings are removed by section and not wherever their text occurs.
  const std::string other = "[CB22]\r\nVersion=2.2\r\nUnzip=0\r\n";
  const std::string product = "[Cram-Box]\r\nVersion=2.2\r\nCbPath=C:\\CB\\\r\nUnzip=-1\r\nUnzip=0\r\n";
  const std::string winIni = extensions + programs + other + product;
  const std::string withoutProduct = "[Extensions]\r\ntxt=notepad.exe ^.txt\r\nZIP=C:\\CB\\CB.EXE ^.ZIP\r\n"
                                     "[Programs]\r\nCB.EXE=C:\\CB\\CB.EXE\r\n" + other;
  // Must match the descriptor's text exactly, line breaks included, as each row swaps this whole
  // block for its own keys.
  const std::string keys = "Unzip=\r\nCram-Box=[Cram-Box]\r\nExtensions=ZIP=C:\\CB\\CRAM-BOX.EXE ^.ZIP\r\n"
                           "Programs=CRAM-BOX.EXE=C:\\CB\\CRAM-BOX.EXE";
  const struct {
    const char* name;
    std::string keys;
    std::string after;
    // One pause opens the stretch, then each step adds its copy and a pause. The full run has
    // seven steps: four settings, the header, then the association and program lines, hence eight
    // P and seven C. A header that stays makes no copy but still pauses, which gives the PP: after
    // four copies in the [CB22] row, and after three in the Unzip=-1 row, where the step for
    // Unzip=0 drops out with its pause.
    std::string steps;
  } rows[] = {
      {"the installer's keys", keys, withoutProduct, "PCPCPCPCPCPCPCP"},
      {"no keys: the defaults", "", withoutProduct, "PCPCPCPCPCPCPCP"},
      {"Unzip=-1: Unzip=0 stays, its step and pause skipped, and so does the header of its section",
       "Unzip=Unzip=-1", withoutProduct + "[Cram-Box]\r\nUnzip=0\r\n", "PCPCPCPPCPCP"},
      {"another header: it stays with its keys, and the settings go from [Cram-Box]", "Cram-Box=[CB22]",
       "[Extensions]\r\ntxt=notepad.exe ^.txt\r\nZIP=C:\\CB\\CB.EXE ^.ZIP\r\n[Programs]\r\nCB.EXE=C:\\CB\\CB.EXE\r\n"
       "[CB22]\r\nVersion=2.2\r\nUnzip=0\r\n[Cram-Box]\r\n",
       "PCPCPCPCPPCPCP"},
      {"other association and program lines", "Extensions=ZIP=C:\\CB\\CB.EXE ^.ZIP\r\nPrograms=CB.EXE=C:\\CB\\CB.EXE",
       "[Extensions]\r\ntxt=notepad.exe ^.txt\r\nZIP=C:\\CB\\CRAM-BOX.EXE ^.ZIP\r\n"
       "[Programs]\r\nCRAM-BOX.EXE=C:\\CB\\CRAM-BOX.EXE\r\n" + other,
       "PCPCPCPCPCPCPCP"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    s.write(s.layout().winIni(), winIni);
    // The empty row takes the keys out altogether, so the run has to fall back on its built-in
    // texts and still give the same result.
    s.edit(s.layout().descriptor(), keys, row.keys);
    RunResult r = s.run(kAllYes);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_EQ(s.read(s.layout().winIni()), row.after);
    EXPECT_EQ(RemovalSteps(r), row.steps);
  }
}

// The settings go from the section start-up reads them from, however its
// header is written, so that a second start finds the product gone. The
// header text goes only where it stands as the descriptor names it, and
// only with a section that holds nothing else: a line left in it never
// falls into the section before.
TEST(WinIniRemovals, TakeTheSettingsFromTheSectionStartUpReads) {
  // Holds decoys: [ArcView] has two of the product's lines word for word, and AutoUnzip=0 in
  // [Mail] contains Unzip=0 in mid-line. A plain search through the file would damage both
  // sections.
  const std::string others = "[ArcView]\r\nVersion=2.2\r\nUnzip=0\r\n\r\n[Mail]\r\nOptions=AutoUnzip=0;Confirm=1\r\n\r\n";
  const std::string next = "\r\n[Sound]\r\nSystemStart=chimes.wav\r\n";
  // Opens with the line break that ends the header line, so each row can put its own spelling of
  // the header in front. LastDir is not among the settings removed, so it keeps the section from
  // becoming empty.
  const std::string settings = "\r\nVersion=2.2\r\nCbPath=C:\\CB\\\r\nUnzip=0\r\nLastDir=C:\\ZIPS\\\r\n";
  const std::string left = "\r\nLastDir=C:\\ZIPS\\\r\n";
  const struct {
    const char* name;
    std::string product;  // WIN.INI between the others and the next section
    const char* header;   // the descriptor's "Cram-Box" key
    // In the first row the header takes one line break with it: three would otherwise stand
    // between Confirm=1 and [Sound], and two are left, which is a single empty line. In the other
    // rows the section still holds a line, so header and spacing stay.
    std::string after;    // the whole of WIN.INI after the run
  } rows[] = {
      {"[Cram-Box] holding only the product's settings", "[Cram-Box]\r\nVersion=2.2\r\nCbPath=C:\\CB\\\r\n",
       "[Cram-Box]", "[ArcView]\r\nVersion=2.2\r\nUnzip=0\r\n\r\n[Mail]\r\nOptions=AutoUnzip=0;Confirm=1\r\n" + next},
      {"[Cram-Box] holding another line", "[Cram-Box]" + settings, "[Cram-Box]", others + "[Cram-Box]" + left + next},
      {"[cram-box]", "[cram-box]" + settings, "[Cram-Box]", others + "[cram-box]" + left + next},
      {"[ Cram-Box ]: the header text is not there", "[ Cram-Box ]" + settings, "[Cram-Box]",
       others + "[ Cram-Box ]\r\nLastDir=C:\\ZIPS\\\r\n" + next},
      {"[Cram-Box] twice: only the first is read", "[Cram-Box]" + settings + "[Cram-Box]\r\nUnzip=-1\r\n",
       "[Cram-Box]", others + "[Cram-Box]" + left + "[Cram-Box]\r\nUnzip=-1\r\n" + next},
      {"the descriptor names another header", "[CB Settings]\r\nVersion=2.2\r\n[Cram-Box]" + settings,
       "[CB Settings]", others + "[CB Settings]\r\nVersion=2.2\r\n[Cram-Box]" + left + next},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    s.write(s.layout().winIni(), others + row.product + next);
    s.edit(s.layout().descriptor(), "Cram-Box=[Cram-Box]", std::string("Cram-Box=") + row.header);
    RunResult r = s.run(kAllYes);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_EQ(s.read(s.layout().winIni()), row.after);

    // Runs a second time on the same machine, with a single OK for the one message expected. It is
    // refused because the first run took away the settings that start-up looks for.
    RunResult again = s.run("OK\n");
    EXPECT_EQ(again.end.outcome, Outcome::Refused) << again.end.reason;
    EXPECT_EQ(again.messages(), std::vector<std::string>{"0|Unable to uninstall Cram-Box."});
  }
}

TEST(WinIniRemovals, AnInstallationDirectoryWithoutItsBackslashKeepsItsLine) {
  // The directory and the CbPath line both lose their backslash, so WIN.INI still agrees with
  // where the product is installed.
  Scenario s({.installDir = "C:\\CB"});
  s.edit(s.layout().winIni(), "CbPath=C:\\CB\\", "CbPath=C:\\CB");
  RunResult r = s.run(kAllYes);
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  const std::string after = s.read(s.layout().winIni());
  // Its section keeps its header, since it still holds the line.
  EXPECT_NE(after.find("[Cram-Box]\r\nCbPath=C:\\CB\r\n"), std::string::npos) << after;
}

TEST(WinIniRemovals, AReadOnlyWinIniEndsTheRunNamingTheBackup) {
  Scenario s;
  const std::string winIni = s.read(s.layout().winIni());
  ASSERT_TRUE(test::SetHostAttributes(s.host(s.layout().winIni()), kAttrReadOnly));
  // The backup is made before the first edit, so the read-only attribute stops the run only at the
  // removals, when there is already a backup to name.
  RunResult r = s.run(std::string(kToBackup) + "OK  # the failure\n");
  EXPECT_EQ(ExitStatus(r.end.outcome), 6);
  EXPECT_EQ(r.messages().back(),
            "48|Uninstall Failed!\nError while removing Cram-Box from Win.ini.\n"
            "Win.ini was backed up as c:\\windows\\wininiCb.001");
  EXPECT_EQ(s.read(s.layout().winIni()), winIni);
  EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.001"), winIni);
  // The program group is still there, so a failure at WIN.INI ends the run without removing it.
  EXPECT_TRUE(s.exists(s.layout().group()));
  EXPECT_TRUE(r.unused.empty());
}

// Stops before the backup message, because a fault in the search strikes before that message
// appears. Rows where the search succeeds in the end therefore add an OK for it, while the copy
// rows start from kToBackup, which has already answered it.
constexpr const char* kToSearch =
    "click Removec1.Command1\n"
    "Yes   # the PKZIP directory's files\n"
    "OK    # the final confirmation\n";
const std::string kRetryLater = "48|Uninstall Failed!\nPlease retry later";
const std::string kBackupFailed = "48|Uninstall Failed!  Error creating back up of win.ini.\nPlease retry later";
const std::string kCompleted = "0|Cram-Box uninstalled.";

struct RecoveryRow {
  const char* name;
  // Names the operation, the path and the error. A trailing 1 limits it to one strike, which the
  // Retry rows need for their second attempt to succeed.
  FaultRule fault;
  std::string answers;
  Outcome outcome;
  std::vector<std::string> tail;  // the last messages
  int backup;                     // 0: none made
};

void ExpectRecovery(const RecoveryRow& row) {
  SCOPED_TRACE(row.name);
  Scenario s;
  const std::string winIni = s.read(s.layout().winIni());
  RunResult r = s.run(row.answers, {row.fault});
  EXPECT_EQ(r.end.outcome, row.outcome) << r.end.reason;
  const std::vector<std::string> messages = r.messages();
  // Guards the iterator arithmetic below, which would start before the first message if there were
  // fewer than the tail. ASSERT leaves only this helper, so the caller goes on with its next row.
  ASSERT_GE(messages.size(), row.tail.size());
  EXPECT_THAT(std::vector<std::string>(messages.end() - static_cast<long>(row.tail.size()), messages.end()),
              ElementsAreArray(row.tail));
  // Looks at both numbers, so a backup under the wrong name fails as well as a missing one. A row
  // with 0 expects neither file.
  for (int n = 1; n <= 2; ++n)
    EXPECT_EQ(s.exists("C:\\WINDOWS\\wininiCb.00" + std::to_string(n)), n == row.backup) << n;
  if (row.backup) {
    EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.00" + std::to_string(row.backup)), winIni);
  }
  // Both the search and the copy come before the first edit, so a run that fails there must leave
  // WIN.INI as it was.
  if (row.outcome == Outcome::Failed) {
    EXPECT_EQ(s.read(s.layout().winIni()), winIni);
  }
  EXPECT_TRUE(r.unused.empty());
}

// A failed existence query that the user passes over never makes its name
// the backup: an earlier backup of that name would be lost.
TEST(WinIniBackup, FailuresOfTheSearchAndTheCopyGoToRecovery) {
  // Ignore means different things in the two stages. In the search it passes over the doubtful
  // number, so 001 is left alone and the backup becomes 002. In the copy it gives up the backup,
  // and the run goes on to edit WIN.INI and completes with neither file made.
  const RecoveryRow rows[] = {
      {"search: Abort", {"find", "c:\\windows\\wininiCb.001", kDeviceIoError}, std::string(kToSearch) + "Abort\nOK\n",
       Outcome::Failed, {"306|Device I/O error", kRetryLater}, 0},
      {"search: Ignore goes on with the next number", {"find", "c:\\windows\\wininiCb.001", kDeviceIoError, 1},
       std::string(kToSearch) + "Ignore\nOK\nOK\n", Outcome::Completed, {BackupMessage(2), kCompleted}, 2},
      {"copy: Abort", {"copyToNew", "c:\\windows\\wininiCb.001", kPermissionDenied},
       std::string(kToBackup) + "Abort\nOK\n", Outcome::Failed, {"306|Permission denied", kBackupFailed}, 0},
      {"copy: Ignore edits without a backup", {"copyToNew", "c:\\windows\\wininiCb.001", kPermissionDenied, 1},
       std::string(kToBackup) + "Ignore\nOK\n", Outcome::Completed, {"306|Permission denied", kCompleted}, 0},
  };
  for (const RecoveryRow& row : rows) ExpectRecovery(row);
}

// A step that succeeds when tried again leaves no error behind it.
TEST(WinIniBackup, ARetriedStepThatSucceedsLetsTheRunGoOn) {
  // Retry asks about the same number again, so the search row ends with 001, where Ignore would
  // have moved on to 002.
  const RecoveryRow rows[] = {
      {"search", {"find", "c:\\windows\\wininiCb.001", kDeviceIoError, 1},
       std::string(kToSearch) + "Retry\nOK\nOK\n", Outcome::Completed, {BackupMessage(1), kCompleted}, 1},
      {"copy", {"copyToNew", "c:\\windows\\wininiCb.001", kPermissionDenied, 1}, std::string(kToBackup) + "Retry\nOK\n",
       Outcome::Completed, {"306|Permission denied", kCompleted}, 1},
  };
  for (const RecoveryRow& row : rows) ExpectRecovery(row);
}

// A copy that failed and was passed over left no backup, and no later
// message names one: a removal that fails then says only that it failed.
TEST(WinIniBackup, ARunWithoutABackupNeverNamesOne) {
  // Two errors, one result: why the copy failed makes no difference to what the later message may
  // say.
  for (Err full : {kPermissionDenied, kDiskFull}) {
    SCOPED_TRACE(full.number);
    Scenario s;
    const std::string winIni = s.read(s.layout().winIni());
    // Sets up the second failure. The copy is stopped by the fault below and passed over with
    // Ignore, then the first removal fails on the read-only file.
    ASSERT_TRUE(test::SetHostAttributes(s.host(s.layout().winIni()), kAttrReadOnly));
    RunResult r = s.run(std::string(kToBackup) + "Ignore\nOK  # the failure\n",
                        {{"copyToNew", "c:\\windows\\wininiCb.001", full, 1}});
    EXPECT_EQ(r.end.outcome, Outcome::Failed);
    // The same message as after a successful backup, but without its last line, the one that names
    // the file.
    EXPECT_EQ(r.messages().back(), "48|Uninstall Failed!\nError while removing Cram-Box from Win.ini.");
    EXPECT_FALSE(s.exists("C:\\WINDOWS\\wininiCb.001"));
    EXPECT_EQ(s.read(s.layout().winIni()), winIni);
    EXPECT_TRUE(r.unused.empty());
  }
}

}  // namespace
}  // namespace removecb::testing
