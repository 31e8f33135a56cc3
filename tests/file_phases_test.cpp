// The removal phases on made machines: which lists run for each answer and
// descriptor, what goes from the disk, and the descriptor's entries one by
// one. Each run stops at the WIN.INI backup's message, where the response
// file ends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "flow/file_phases.h"
#include "support/machine_dir.h"
#include "support/run_views.h"

namespace removecb::testing {
namespace {

using ::testing::ElementsAreArray;

// The response file runs out at the backup's message, which is then shown
// but never answered.
constexpr const char* kBackupStatus = "Backing up |c:\\windows\\Win.ini";
// The descriptor's and the product's phases show the same text, and the PIF phase differs from
// them only in a small f. They are told apart by their place in the run and their number of files.
constexpr const char* kDescriptorPhase = "Removing: |Cram-Box Files";
constexpr const char* kPkwarePhase = "Removing: |Pkware Files";
constexpr const char* kProductPhase = "Removing: |Cram-Box Files";
constexpr const char* kPifPhase = "Removing: |Cram-Box files";

// Gives the form in which a phase is summed up: its heading and the number of files shown under
// it, as in "Removing: |Pkware Files 18".
std::string Phase(const char* status, int files) { return std::string(status) + " " + std::to_string(files); }

// A descriptor whose [Files] section holds only these entries.
void WriteDescriptorFiles(const Scenario& s, const std::vector<std::string>& entries) {
  // An empty entry writes no line but still uses up its number, which leaves a gap: with the
  // fourth entry empty, the keys are File0, File1, File2 and File4.
  std::string files = "[Files]\r\n";
  for (size_t i = 0; i < entries.size(); ++i)
    if (!entries[i].empty()) files += "File" + std::to_string(i) + "=" + entries[i] + "\r\n";
  // Replaces the whole descriptor. WinVer matches the made machine's version, so the question
  // about a changed Windows does not come up and the answers stay in step.
  s.write(s.layout().descriptor(),
          "[Paths]\r\nDestPath=C:\\CB\\\r\nPkzipPath=C:\\CB\\CB-ZIP\\\r\n\r\n[Versions]\r\nWinVer=3.10\r\n\r\n" + files);
}

// Yes on the machine's own descriptor, no PKWARE removal, and the run to the backup.
constexpr const char* kNoPkware =
    "click Removec1.Command1\n"
    "No  # the PKZIP directory's files\n"
    "OK  # the final confirmation\n";

// NotSet answers No for the PKZIP directory and DirYes answers Yes. DestOnly puts the programs
// into the installation directory too, says Yes to them and No to the PKZIP directory.
enum class Pkware { NotSet, DirYes, DestOnly };

// One combination of answers and descriptor, with the phases it must show and the lists whose
// files must be gone from the disk.
struct PhaseRow {
  const char* name;
  Pkware pkware;
  int firstEmpty;  // -1: no descriptor; 29: File0 to File28 all there
  std::vector<std::string> phases;
  int descriptorEntries;  // how many entries from File0 on were processed
  bool pkwareList, productList;
};

// Without the PKWARE removal the descriptor is read no further than File11. The product list still
// runs when File10 is the first gap, and no longer when it is File11. When only the first question
// is answered Yes, the descriptor is not used at all, even a full one.
TEST(FilePhases, ListsRunAsTheAnswersAndTheDescriptorChoose) {
  const PhaseRow rows[] = {
      {"not set, no descriptor", Pkware::NotSet, -1, {Phase(kProductPhase, 10), Phase(kPifPhase, 4)}, 0, false, true},
      {"not set, File10 empty",
       Pkware::NotSet,
       10,
       {Phase(kDescriptorPhase, 10), Phase(kProductPhase, 10), Phase(kPifPhase, 4)},
       10,
       false,
       true},
      {"not set, File11 empty", Pkware::NotSet, 11, {Phase(kDescriptorPhase, 11), Phase(kPifPhase, 4)}, 11, false,
       false},
      {"not set, all there: File12 never read", Pkware::NotSet, 29,
       {Phase(kDescriptorPhase, 12), Phase(kPifPhase, 4)}, 12, false, false},
      {"set, no descriptor",
       Pkware::DirYes,
       -1,
       {Phase(kPkwarePhase, 18), Phase(kProductPhase, 10), Phase(kPifPhase, 4)},
       0,
       true,
       true},
      {"set, File3 empty",
       Pkware::DirYes,
       3,
       {Phase(kDescriptorPhase, 3), Phase(kPkwarePhase, 18), Phase(kProductPhase, 10), Phase(kPifPhase, 4)},
       3,
       true,
       true},
      {"set, File11 empty",
       Pkware::DirYes,
       11,
       {Phase(kDescriptorPhase, 11), Phase(kPkwarePhase, 18), Phase(kPifPhase, 4)},
       11,
       true,
       false},
      {"set, File20 empty",
       Pkware::DirYes,
       20,
       {Phase(kDescriptorPhase, 20), Phase(kPkwarePhase, 18), Phase(kPifPhase, 4)},
       20,
       true,
       false},
      // REMOVECB.EXE (File28) is skipped without being shown.
      {"set, all there", Pkware::DirYes, 29, {Phase(kDescriptorPhase, 28), Phase(kPifPhase, 4)}, 29, false, false},
      {"set by the first question alone", Pkware::DestOnly, 29, {Phase(kPkwarePhase, 3), Phase(kPifPhase, 4)}, 0,
       false, false},
      {"set by the first question alone, no descriptor", Pkware::DestOnly, -1,
       {Phase(kPkwarePhase, 3), Phase(kPifPhase, 4)}, 0, false, false},
  };
  const char* destPrograms[] = {"PKZIP.EXE", "PKUNZIP.EXE", "PKZIPFIX.EXE"};
  // Nine files of the product list; CB-SETUP.EXE in the Windows directory makes the ten that its
  // phase counts.
  const char* productFiles[] = {"READ1ST.TXT", "FILE_ID.DIZ", "LICENSE.TXT", "CRAM-BOX.HLP", "VENDOR.DOC",
                                "CRAM-BOX.ICO", "REGISTER.TXT", "ORDER.TXT", "CRAM-BOX.EXE"};
  const std::vector<machine::SizedFile> programSizes = {{"PKZIP.EXE", 42166}, {"PKUNZIP.EXE", 29378},
                                                         {"PKZIPFIX.EXE", 7687}};
  for (const PhaseRow& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    const machine::MachineLayout& m = s.layout();
    if (row.firstEmpty < 0) s.remove(m.descriptor());
    if (row.firstEmpty >= 0 && row.firstEmpty < 29) {
      // Renaming the key makes the gap and leaves the later entries in place, so the test sees
      // whether reading goes on past it. The line break before and the = after keep File1 from
      // matching File10 as well.
      const std::string key = "\r\nFile" + std::to_string(row.firstEmpty) + "=";
      s.edit(m.descriptor(), key, "\r\nGone" + std::to_string(row.firstEmpty) + "=");
    }
    std::string answers = "click Removec1.Command1\n";
    if (row.pkware == Pkware::DestOnly) {
      // The question about the installation directory is asked only when PKZIP programs are there,
      // so this row makes them and then has one answer more than the others.
      for (const machine::SizedFile& f : programSizes)
        s.write(m.installDir() + std::string(f.name), std::string(f.size, 'P'));
      answers += "Yes  # the installation directory's PKZIP\nNo  # the PKZIP directory's files\n";
    } else {
      answers += row.pkware == Pkware::DirYes ? "Yes  # the PKZIP directory's files\n" : "No\n";
    }
    answers += "OK  # the final confirmation\n";
    // Taken after the machine is set up, so that only what the run itself removes shows as a
    // difference.
    const std::vector<std::string> before = TreeOf(s.dir());

    RunResult r = s.run(answers);

    // Running out of answers is the expected end here: the run has reached the backup's message,
    // which nobody answers.
    EXPECT_EQ(r.end.outcome, Outcome::Script);
    ASSERT_FALSE(r.statuses().empty());
    EXPECT_EQ(r.statuses().back(), kBackupStatus);
    EXPECT_THAT(PhaseSummary(r), ElementsAreArray(row.phases));

    // A set, because the descriptor and the product list name some of the same files, and a file
    // can leave the disk only once.
    std::set<std::string> expected;
    const std::vector<machine::DescriptorEntry> entries = m.descriptorFiles();
    // REMOVECB.EXE counts among the processed entries but stays on the disk: the full descriptor
    // has 29 entries, 28 of them shown.
    for (int i = 0; i < row.descriptorEntries; ++i)
      if (entries[i].path != m.installDir() + "REMOVECB.EXE") expected.insert(TreePath(s, entries[i].path));
    if (row.pkwareList) {
      for (const machine::SizedFile& f : machine::PkwareFiles())
        expected.insert(TreePath(s, m.pkzipDir() + std::string(f.name)));
      // The batch file is not among the PKWARE files proper but belongs to the same phase, and
      // completes its 18.
      expected.insert(TreePath(s, m.pkzipDir() + "CRAM-BOX.BAT"));
    }
    if (row.productList) {
      for (const char* name : productFiles) expected.insert(TreePath(s, m.installDir() + name));
      expected.insert(TreePath(s, m.windowsDir() + "CB-SETUP.EXE"));
    }
    if (row.pkware == Pkware::DestOnly)
      for (const char* name : destPrograms) expected.insert(TreePath(s, m.installDir() + name));
    // The PIF files go in every row, whatever the answers and the descriptor.
    for (const char* pif : {"CB.PIF", "CBVIEW.PIF", "CBPKHELP.PIF"}) expected.insert(TreePath(s, m.windowsDir() + pif));
    expected.insert(TreePath(s, m.installDir() + "CRAM-BOX.PIF"));
    // Compares in both directions: a file that goes without being expected fails the row just as
    // one that stays does.
    EXPECT_THAT(Removed(before, TreeOf(s.dir())), ::testing::ContainerEq(expected));
  }
}

const std::string kStamp(machine::kReleaseStamp);

// What the disk held just before the run, next to what the run gave.
struct EntryRun {
  std::vector<std::string> before;
  RunResult result;
};

// The descriptor holds the entries given; no PKWARE removal.
EntryRun RunEntries(const Scenario& s, const std::vector<std::string>& entries, const std::string& more = "") {
  // The descriptor is written before the tree is read, so its replacement does not look like a
  // change of the run. The further answers follow the final confirmation.
  WriteDescriptorFiles(s, entries);
  EntryRun run{TreeOf(s.dir()), {}};
  run.result = s.run(std::string(kNoPkware) + more);
  return run;
}

TEST(FilePhases, EmptyEntryEndsTheListAndLaterKeysAreNeverRead) {
  Scenario s;
  // File3 is missing, so File4 is never reached and EDIT.COM stays. Three entries are few enough
  // for the product list to run as well.
  EntryRun run = RunEntries(s, {"C:\\CB\\READ1ST.TXT," + kStamp, "C:\\CB\\FILE_ID.DIZ," + kStamp,
                                "C:\\CB\\LICENSE.TXT," + kStamp, "", "C:\\DOS\\EDIT.COM,413"});
  EXPECT_THAT(PhaseSummary(run.result),
              ElementsAreArray({Phase(kDescriptorPhase, 3), Phase(kProductPhase, 10), Phase(kPifPhase, 4)}));
  EXPECT_TRUE(s.exists("C:\\DOS\\EDIT.COM"));
}

TEST(FilePhases, UninstallerAndItsPifInTheInstallationDirectoryAreLeftForLater) {
  Scenario s;
  s.write("C:\\WINDOWS\\REMOVECB.EXE", "12345");
  // The first three entries are passed over without being shown, whatever their letter case, so
  // the phase counts 1. The same file name in the Windows directory is an ordinary entry, and its
  // 5 bytes match the size given.
  EntryRun run = RunEntries(s, {"c:\\cb\\removecb.exe," + kStamp, "C:\\Cb\\ReMoveCb.Exe," + kStamp,
                                "c:\\cb\\cram-box.pif,545", "C:\\WINDOWS\\REMOVECB.EXE,5"});
  EXPECT_THAT(PhaseSummary(run.result),
              ElementsAreArray({Phase(kDescriptorPhase, 1), Phase(kProductPhase, 10), Phase(kPifPhase, 4)}));
  EXPECT_TRUE(s.exists("C:\\CB\\REMOVECB.EXE"));
  EXPECT_FALSE(s.exists("C:\\WINDOWS\\REMOVECB.EXE"));
}

TEST(FilePhases, ReadOnlyOrHiddenDescriptorStillCounts) {
  for (unsigned attributes : {unsigned{kAttrReadOnly}, unsigned{kAttrHidden | kAttrSystem}}) {
    SCOPED_TRACE(attributes);
    Scenario s;
    // A file system that cannot store the attributes makes this a failure and not a quiet pass;
    // the loop still tries the other set.
    if (!removecb::test::SetHostAttributes(s.host(s.layout().descriptor()), attributes)) {
      ADD_FAILURE() << "no extended attributes here";
      continue;
    }
    RunResult r = s.run(kNoPkware);
    // Were the descriptor taken for missing, its phase would not be shown and the product list
    // would run instead. The 12 are File0 to File11, as far as a run without the PKWARE removal
    // reads.
    EXPECT_THAT(PhaseSummary(r), ElementsAreArray({Phase(kDescriptorPhase, 12), Phase(kPifPhase, 4)}));
  }
}

TEST(FilePhases, ExpectationWithASlashIsADateOtherwiseASize) {
  Scenario s;
  s.write("C:\\CB\\SIZED.TXT", std::string(1234, 's'));
  // One byte more than its entry expects, so this file must stay and the user is told.
  s.write("C:\\CB\\ODD.TXT", std::string(1235, 'o'));
  s.write("C:\\CB\\DATED.TXT", "dated");
  // Midnight on the first of January 1995, which the entry writes as 12:00:00 AM. The five bytes
  // of content play no part, as the slash makes the expectation a date.
  removecb::test::SetModified(s.host("C:\\CB\\DATED.TXT"), FileTime{1995, 1, 1, 0, 0, 0});
  EntryRun run = RunEntries(s, {"C:\\CB\\SIZED.TXT,1234", "C:\\CB\\ODD.TXT,1234", "C:\\CB\\DATED.TXT,1/1/95 12:00:00 AM"},
                             "OK  # ODD.TXT kept\n");
  EXPECT_FALSE(s.exists("C:\\CB\\SIZED.TXT"));
  EXPECT_FALSE(s.exists("C:\\CB\\DATED.TXT"));
  EXPECT_TRUE(s.exists("C:\\CB\\ODD.TXT"));
  // Only the file that was kept brings up a message, after the two questions that come before any
  // removal.
  EXPECT_THAT(run.result.messages(),
              ElementsAreArray({PkwareQuestion("c:\\cb\\cb-zip"), std::string("1|Comfirm Removal of Cram-Box."),
                                std::string("0|\nC:\\CB\\ODD.TXT file not removed.")}));
}

TEST(FilePhases, EntryWithoutACommaGoesToRecoveryAndRemovesNothing) {
  Scenario s;
  // Retry runs the same entry again and meets the same error, so the message appears twice before
  // Ignore passes it over.
  EntryRun run = RunEntries(s, {"C:\\DOS\\EDIT.COM", "C:\\CB\\READ1ST.TXT," + kStamp},
                            "Retry\nIgnore  # the entry without a comma\n");
  EXPECT_THAT(run.result.messages(),
              ElementsAreArray({PkwareQuestion("c:\\cb\\cb-zip"), std::string("1|Comfirm Removal of Cram-Box."),
                                std::string("306|Illegal function call"), std::string("306|Illegal function call")}));
  // After Ignore the next entry is processed.
  EXPECT_THAT(PhaseSummary(run.result),
              ElementsAreArray({Phase(kDescriptorPhase, 1), Phase(kProductPhase, 10), Phase(kPifPhase, 4)}));
  // The path before the missing comma was a real file, and it must not be removed for want of an
  // expectation.
  EXPECT_TRUE(s.exists("C:\\DOS\\EDIT.COM"));
}

TEST(FilePhases, WildcardEntryDeletesNothingAndGoesToRecovery) {
  Scenario s;
  // Abort at the first message ends the run as failed, with one more message to confirm. The
  // wildcard is refused as a bad file name before any file it would match is touched.
  EntryRun run = RunEntries(s, {"C:\\CB\\*.*,1234"}, "Abort\nOK  # the failure\n");
  EXPECT_EQ(run.result.end.outcome, Outcome::Failed);
  EXPECT_THAT(run.result.messages(),
              ElementsAreArray({PkwareQuestion("c:\\cb\\cb-zip"), std::string("1|Comfirm Removal of Cram-Box."),
                                std::string("306|Bad file name"), std::string("48|Uninstall Failed!\nPlease retry later")}));
  // Nothing changed but the run's record, kept for a later start to finish it.
  std::vector<std::string> after = TreeOf(s.dir());
  // Takes the record out of the list and checks that it was there exactly once, so that the rest
  // can be compared with the state before.
  EXPECT_EQ(std::erase(after, "removecb-run.journal"), 1u);
  EXPECT_EQ(after, run.before);
}

// Later commas belong to the expectation, and either side may be empty without an error. Only an
// entry with no comma at all fails, and then both results are empty.
TEST(FilePhases, EntrySplitsAtItsFirstComma) {
  struct Case {
    const char* entry;
    Err error;
    const char* path;
    const char* expectation;
  };
  const Case cases[] = {
      {"C:\\A.TXT,1,234", kNoError, "C:\\A.TXT", "1,234"},
      {"C:\\A.TXT,", kNoError, "C:\\A.TXT", ""},
      {",1234", kNoError, "", "1234"},
      {"C:\\A.TXT", kIllegalFunctionCall, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string path, expectation;
    EXPECT_EQ(SplitEntry(c.entry, path, expectation), c.error);
    EXPECT_EQ(path, c.path);
    EXPECT_EQ(expectation, c.expectation);
  }
}

TEST(FilePhases, OneRunReadsAsItShould) {
  Scenario s;
  // The machine runs 3.10, so this difference brings up the version question before all others.
  s.edit(s.layout().descriptor(), "WinVer=3.10", "WinVer=4.00");
  // The gap ends the descriptor's list after three files, which lets both the PKWARE and the
  // product list run afterwards.
  s.edit(s.layout().descriptor(), "\r\nFile3=", "\r\nGone3=");
  // PKZIP programs in the installation directory bring up the extra question and a phase of their
  // own, ahead of the descriptor's.
  s.write("C:\\CB\\PKZIP.EXE", std::string(42166, 'P'));
  s.write("C:\\CB\\PKUNZIP.EXE", std::string(29378, 'U'));
  s.write("C:\\CB\\PKZIPFIX.EXE", std::string(7687, 'F'));
  RunResult r = s.run(
      "click Removec1.Command1\n"
      "Yes  # go on under another Windows version\n"
      "Yes  # the installation directory's PKZIP\n"
      "Yes  # the PKZIP directory's files\n"
      "OK   # the final confirmation\n");
  auto file = [](const char* path) { return std::string("status Removing: |File: ") + path; };
  // READ1ST.TXT, FILE_ID.DIZ and LICENSE.TXT appear twice: the descriptor's list removes them, and
  // the product list shows them again although they are gone. Paths keep the letter case of their
  // source, so the Windows directory is in small letters.
  const std::vector<std::string> expected = {
      "box 36|Windows Version 3.10 has changed from Version 4.00 when Cram-Box was installed.\n"
      "This program may not be able to remove Cram-Box from your computer.\nContinue?",
      "box " + PkwareQuestion("c:\\cb\\"),
      "box " + PkwareQuestion("c:\\cb\\cb-zip"),
      "box 1|Comfirm Removal of Cram-Box.",
      "status Removing: |Pkware Files",
      file("C:\\CB\\PKZIP.EXE"),
      file("C:\\CB\\PKUNZIP.EXE"),
      file("C:\\CB\\PKZIPFIX.EXE"),
      "status Removing: |Cram-Box Files",
      file("C:\\CB\\READ1ST.TXT"),
      file("C:\\CB\\FILE_ID.DIZ"),
      file("C:\\CB\\LICENSE.TXT"),
      "status Removing: |Pkware Files",
      file("C:\\CB\\CB-ZIP\\README.DOC"),
      file("C:\\CB\\CB-ZIP\\SHAREWAR.DOC"),
      file("C:\\CB\\CB-ZIP\\WHATSNEW.204"),
      file("C:\\CB\\CB-ZIP\\V204G.NEW"),
      file("C:\\CB\\CB-ZIP\\HINTS.TXT"),
      file("C:\\CB\\CB-ZIP\\LICENSE.DOC"),
      file("C:\\CB\\CB-ZIP\\ORDER.DOC"),
      file("C:\\CB\\CB-ZIP\\ADDENDUM.DOC"),
      file("C:\\CB\\CB-ZIP\\MANUAL.DOC"),
      file("C:\\CB\\CB-ZIP\\AUTHVERI.FRM"),
      file("C:\\CB\\CB-ZIP\\PKZIP.EXE"),
      file("C:\\CB\\CB-ZIP\\PKUNZIP.EXE"),
      file("C:\\CB\\CB-ZIP\\PKZIPFIX.EXE"),
      file("C:\\CB\\CB-ZIP\\ZIP2EXE.EXE"),
      file("C:\\CB\\CB-ZIP\\PKUNZJR.COM"),
      file("C:\\CB\\CB-ZIP\\OMBUDSMN.ASP"),
      file("C:\\CB\\CB-ZIP\\PKZ204G.EXE"),
      file("C:\\CB\\CB-ZIP\\CRAM-BOX.BAT"),
      "status Removing: |Cram-Box Files",
      file("C:\\CB\\READ1ST.TXT"),
      file("C:\\CB\\FILE_ID.DIZ"),
      file("C:\\CB\\LICENSE.TXT"),
      file("C:\\CB\\CRAM-BOX.HLP"),
      file("C:\\CB\\VENDOR.DOC"),
      file("C:\\CB\\CRAM-BOX.ICO"),
      file("C:\\CB\\REGISTER.TXT"),
      file("C:\\CB\\ORDER.TXT"),
      file("C:\\CB\\CRAM-BOX.EXE"),
      file("c:\\windows\\CB-SETUP.EXE"),
      "status Removing: |Cram-Box files",
      file("C:\\CB\\CRAM-BOX.PIF"),
      file("c:\\windows\\CB.PIF"),
      file("c:\\windows\\CBVIEW.PIF"),
      file("c:\\windows\\CBPKHELP.PIF"),
      "status Backing up |c:\\windows\\Win.ini",
  };
  // Boxes and statuses are compared as one sequence, so a question that moved to the other side of
  // a phase would fail even with the same texts.
  EXPECT_THAT(MessagesAndStatuses(r), ElementsAreArray(expected));
}

}  // namespace
}  // namespace removecb::testing
