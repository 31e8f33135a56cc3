// The summary at the end of a run: what went, what stays and why, counted
// exactly on runs where the user or the machine keeps things back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "support/lock_holder.h"
#include "support/scenario.h"
#include "platform/run_notes.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/log_journal.h"
#include "wrappers/run_summary.h"

namespace removecb::testing {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The answers of a run that starts with Yes, answers the PKWARE question,
// confirms, and then says OK to whatever it is told.
std::string StartThenOk(const char* pkware, int oks = 12) {
  // The first three answers are positional: the click, the PKWARE button named by pkware, and OK
  // to the confirmation. No test here passes its own count for oks, so each of these runs has
  // twelve OKs after that and would run out of answers at a thirteenth message.
  std::string answers = std::string("click Removec1.Command1\n") + pkware + "\nOK\n";
  for (int i = 0; i < oks; ++i) answers += "OK\n";
  return answers;
}

// Searches from the back, so the last summary wins if a run recorded more than one. The result
// refers into r.events, so r has to outlive it; a caller that passes a temporary RunResult must
// copy the Event, as the dry-run test does.
const Event& SummaryOf(const RunResult& r) {
  // Static, so that the reference returned after a failure stays valid. The test is marked failed
  // at that point but goes on with an event that has no fields.
  static const Event none;
  const std::vector<Event>& events = r.events;
  for (auto e = events.rbegin(); e != events.rend(); ++e)
    if (e->kind == "summary") return *e;
  ADD_FAILURE() << "no summary";
  return none;
}

// "path|reason|detail" of the kept files or the directories left.
std::vector<std::string> Items(const Event& summary, const char* field) {
  // Field names are dropped and the values joined in the order the record gives them. An empty
  // last value still gets its bar, so a record with the path P, the reason not-a-shortcut and no
  // detail becomes "P|not-a-shortcut|".
  std::vector<std::string> out;
  for (const Event::Record& r : summary.as<Event::Records>(field)) {
    std::string line;
    for (const auto& [name, value] : r) line += (line.empty() ? "" : "|") + value;
    out.push_back(line);
  }
  return out;
}

// A file another program holds is read, and only its deletion fails.
TEST(Summary, NamesEachFileThatFailedItsCheckOrWasInUseWithWhatWasFound) {
  Scenario s;
  // Three causes are set up side by side: this file gets a date one hour off the expected one,
  // README.DOC is one byte too long, and VENDOR.DOC is intact but locked.
  s.redate("C:\\CB\\LICENSE.TXT");
  s.write("C:\\CB\\CB-ZIP\\README.DOC", std::string(742, 'x'));
  test::LockHolder holder(s.host("C:\\CB\\VENDOR.DOC"), test::LockHolder::kFlock);
  // Without the lock VENDOR.DOC would be deleted like any other file, and the checks below would
  // fail for a reason that has nothing to do with the summary, so the test stops here.
  ASSERT_TRUE(holder.locked());

  RunResult r = s.run(StartThenOk("Yes"));
  EXPECT_EQ(r.end.outcome, Outcome::Completed);
  const Event& summary = SummaryOf(r);
  // ElementsAreArray compares order as well as content: the kept files of C:\CB come before those
  // of its subdirectory, whatever the reason each was kept for.
  EXPECT_THAT(Items(summary, "kept"),
              ElementsAreArray({
                  "C:\\CB\\LICENSE.TXT|differs|dated 1/16/96 3:22:00 AM, 1/16/96 2:22:00 AM expected",
                  "C:\\CB\\VENDOR.DOC|delete-failed|Permission denied",
                  "C:\\CB\\CB-ZIP\\README.DOC|differs|size 742 bytes, 741 expected",
              }));
  // The subdirectory is listed before its parent. Each of the two still holds a kept file of its
  // own, README.DOC in one and LICENSE.TXT and VENDOR.DOC in the other, so both give files-left as
  // the reason.
  EXPECT_THAT(Items(summary, "dirs_left"), ElementsAreArray({
                                               "C:\\CB\\CB-ZIP\\|files-left|open or unknown file found.",
                                               "C:\\CB\\|files-left|open or unknown file found.",
                                           }));
  // Every product file but the three; no directory.
  EXPECT_EQ(summary.as<Event::Texts>("removed").size(), 36u - 3u);
  // Kept files don't hold back the later steps: the WIN.INI texts, their backup and the Program
  // Manager group are handled just the same, and the run counts as Completed.
  EXPECT_EQ(summary.as<Event::Texts>("winini").size(), 6u);
  EXPECT_EQ(summary.text("backup"), "c:\\windows\\wininiCb.001");
  EXPECT_EQ(summary.text("group"), "Cram-Box 2.2");
  EXPECT_THAT(summary.as<Event::Records>("registry"), IsEmpty()) << "Windows 3.1 has no registry step";
  EXPECT_FALSE(summary.as<bool>("planned"));
}

// Of a Windows 95 group, a file of the user's kept in its folder stays, and
// the summary says why.
TEST(Summary, AFileOfTheUsersInTheGroupsFolderStays) {
  Scenario s({.windows = machine::WindowsRelease::Windows95});
  // The file name is appended directly, so group() has to end in a separator here.
  const std::string notes = s.layout().group() + "My Notes.txt";
  s.write(notes, "mine");
  RunResult r = s.run(StartThenOk("Yes"));
  EXPECT_EQ(r.end.outcome, Outcome::Completed);
  // Contains is enough, since only this record matters to the test. The bar at its end stands
  // before an empty detail: the reason alone explains why the file stays.
  EXPECT_THAT(Items(SummaryOf(r), "kept"), ::testing::Contains(notes + "|not-a-shortcut|"));
  EXPECT_EQ(s.read(notes), "mine");
  // The shortcut in the same folder does go, which shows that the user's file was passed over and
  // did not stop the removal of the group.
  EXPECT_FALSE(s.exists(s.layout().group() + "Cram-Box.lnk"));
}

TEST(Summary, NoToThePkwareQuestionKeepsPkwaresFilesByThatAnswer) {
  Scenario s;
  RunResult r = s.run(StartThenOk("No"));
  EXPECT_EQ(r.end.outcome, Outcome::CompletedDirsLeft);
  const Event& summary = SummaryOf(r);
  // The descriptor list reads up to File11, which takes two of PKWARE's
  // files with it; the other fifteen and the batch file stay.
  std::vector<std::string> kept;
  // The expected list is built from the machine's own table, so it follows the table's order, and
  // the batch file has to be added after the loop because the summary lists it last.
  for (const machine::SizedFile& pk : machine::PkwareFiles())
    if (pk.name != "README.DOC" && pk.name != "SHAREWAR.DOC")
      kept.push_back("C:\\CB\\CB-ZIP\\" + std::string(pk.name) +
                     "|answer|No to removing PKWARE's files from c:\\cb\\cb-zip");
  kept.push_back("C:\\CB\\CB-ZIP\\CRAM-BOX.BAT|answer|No to removing PKWARE's files from c:\\cb\\cb-zip");
  EXPECT_THAT(Items(summary, "kept"), ElementsAreArray(kept));
  EXPECT_THAT(Items(summary, "dirs_left"), ElementsAreArray({
                                               "C:\\CB\\CB-ZIP\\|files-left|open or unknown file found.",
                                               "C:\\CB\\|removal-failed|Path/File access error",
                                           }));
  // Fifteen PKWARE files and the batch file make the 16 that stay, which leaves 20 removed.
  EXPECT_EQ(summary.as<Event::Texts>("removed").size(), 36u - 16u);
}

TEST(Summary, ACancelledRunKeepsEveryFileItDidNotReach) {
  Scenario s;
  // The changed date makes the run stop with a message at a known file, and this gives the script
  // a fixed place for its Cancel. StartThenOk would not do here, because its row of OKs has no
  // room for the click.
  s.redate("C:\\CB\\VENDOR.DOC");
  // OK to the kept file, then Cancel, then Yes to exit.
  RunResult r = s.run(
      "click Removec1.Command1\nYes\nOK\nOK\nclick RemoveC2.Command1\nYes\n");
  EXPECT_EQ(r.end.outcome, Outcome::Cancelled);
  const Event& summary = SummaryOf(r);
  // The Cancel cuts the next file's pause short; that file still goes.
  EXPECT_THAT(summary.as<Event::Texts>("removed"),
              ElementsAreArray({"C:\\CB\\READ1ST.TXT", "C:\\CB\\FILE_ID.DIZ", "C:\\CB\\LICENSE.TXT",
                                "C:\\CB\\CRAM-BOX.HLP", "C:\\CB\\CRAM-BOX.ICO"}));
  const std::vector<std::string> kept = Items(summary, "kept");
  // front() below needs at least one element, so an empty list has to end the test here.
  ASSERT_FALSE(kept.empty());
  // The file that was examined keeps its real finding as the reason; the cancellation doesn't
  // overwrite it with not-reached.
  EXPECT_EQ(kept.front(), "C:\\CB\\VENDOR.DOC|differs|dated 1/16/96 3:22:00 AM, 1/16/96 2:22:00 AM expected");
  // The machine's 36 product files less the five removed, with the
  // Program Manager group's file, which the run had not reached either.
  EXPECT_EQ(kept.size(), 36u - 5u + 1u);
  // Starts at 1 because the first entry is VENDOR.DOC, checked above. The other 31 were never
  // examined, so they share one reason and one detail.
  for (size_t i = 1; i < kept.size(); ++i) EXPECT_THAT(kept[i], ::testing::EndsWith("|not-reached|cancelled"));
  EXPECT_THAT(Items(summary, "dirs_left"),
              ElementsAreArray({"C:\\CB\\CB-ZIP\\|not-reached|cancelled", "C:\\CB\\|not-reached|cancelled"}));
  // The Cancel came while files were still being removed, before any WIN.INI text, backup or group
  // had been dealt with. Steps that did not happen show as an empty list or an empty text, not as
  // a missing field.
  EXPECT_THAT(summary.as<Event::Texts>("winini"), IsEmpty());
  EXPECT_EQ(summary.text("backup"), "");
  EXPECT_EQ(summary.text("group"), "");
}

TEST(Summary, ADryRunSummesUpTheRealRunAndLeavesTheMachineAsItWas) {
  for (auto release : {machine::WindowsRelease::Windows31, machine::WindowsRelease::Windows95}) {
    SCOPED_TRACE(release == machine::WindowsRelease::Windows95 ? "Windows 95" : "Windows 3.1");
    // Two separate machines are given the same changes, so the plan made on one can be compared
    // with what really happens on the other.
    Scenario dry({.windows = release}), real({.windows = release});
    for (const Scenario* s : {&dry, &real}) {
      s->redate("C:\\CB\\LICENSE.TXT");
      s->write("C:\\CB\\CB-ZIP\\README.DOC", std::string(742, 'x'));
    }
    // Taken after the files were altered above, so that any difference found later comes from the
    // dry run itself.
    const std::vector<std::string> before = TreeOf(dry.dir());
    const std::string winIni = dry.read(dry.layout().winIni());
    // Copied into an Event of its own, since the RunResult is a temporary and a reference into it
    // would dangle after this statement. The last argument asks for the dry run, and the planned
    // flag checked below confirms it.
    const Event planned = SummaryOf(dry.run(StartThenOk("Yes"), {}, true, true));
    EXPECT_EQ(TreeOf(dry.dir()), before);
    EXPECT_EQ(dry.read(dry.layout().winIni()), winIni);
    Event done = SummaryOf(real.run(StartThenOk("Yes")));
    EXPECT_TRUE(planned.as<bool>("planned"));
    // These three fields hold records and are compared as joined lines; the two in the next loop
    // hold plain texts. A difference in order counts as a failure in both.
    for (const char* field : {"kept", "dirs_left", "registry"}) EXPECT_EQ(Items(planned, field), Items(done, field));
    for (const char* field : {"removed", "winini"})
      EXPECT_EQ(planned.as<Event::Texts>(field), done.as<Event::Texts>(field));
    EXPECT_EQ(planned.text("backup"), done.text("backup"));
    EXPECT_EQ(planned.text("group"), done.text("group"));
    // The number comes from the real run's summary, not from the planned one, so this also proves
    // that the dry run counted exactly the changes that would be made.
    EXPECT_EQ(ClosingLine(planned), "Dry run: nothing was changed; " + std::to_string(ChangeCount(done)) +
                                        " changes were planned.");
  }
}

TEST(Summary, ForPeopleCountsAndSaysWhy) {
  Event summary{"summary", {}};
  summary.add("removed", Event::Texts{"C:\\CB\\A.EXE", "C:\\CB\\B.HLP", "C:\\CB\\SUB\\"})
      .add("kept", Event::Records{{{"path", "C:\\CB\\C.DLL"}, {"reason", "in-use"}, {"detail", "Permission denied"}}})
      .add("winini", Event::Texts{"Version=2.2"})
      .add("backup", std::string("c:\\windows\\wininiCb.001"))
      .add("registry", Event::Records{{{"key", "HKEY_CLASSES_ROOT\\Cram-Box_auto_file"}, {"op", "reg-delete"}}})
      .add("group", std::string("Cram-Box 2.2"))
      .add("dirs_left", Event::Records{{{"path", "C:\\CB\\"}, {"reason", "files-left"}, {"detail", ""}}})
      .add("planned", false);
  // With false as the second argument the removed paths are only counted; kept files and remaining
  // directories are still named one by one with their reasons.
  EXPECT_THAT(SummaryLines(summary, false),
              ElementsAreArray({
                  "Summary:",
                  "  2 files and 1 directory removed.",
                  "  1 file of the product stays:",
                  "    C:\\CB\\C.DLL: in use, it could not be opened (Permission denied)",
                  "  WIN.INI: 1 text removed, after a backup as c:\\windows\\wininiCb.001.",
                  "  Registration database:",
                  "    HKEY_CLASSES_ROOT\\Cram-Box_auto_file deleted",
                  "  Program Manager group \"Cram-Box 2.2\" removed.",
                  "  1 directory stays:",
                  "    C:\\CB\\: files are left in it",
              }));
  // Three removed paths, one WIN.INI text, the backup, one registry entry and the group make 7.
  // What was kept or left is no change and adds nothing.
  EXPECT_EQ(ChangeCount(summary), 3 + 1 + 1 + 1 + 1);
  EXPECT_EQ(ClosingLine(summary), "7 changes made; 1 file and 1 directory of the product stay.");
}

Event Change(const char* op, std::string path, std::string to = {}) {
  Event e{"change", {}};
  e.add("op", std::string(op)).add("path", std::move(path));
  // Only an operation with a target, such as copy, carries a "to" field; for the others it is left
  // out, not recorded as empty.
  if (!to.empty()) e.add("to", std::move(to));
  return e;
}

TEST(Log, TellsPeopleEachChangeOnceWithTheAnswersTheSummaryAndTheEnd) {
  std::ostringstream out;
  // The clock always gives the same time, so whole stretches of the log can be compared as fixed
  // text.
  LogJournal log(out, [] { return std::string("2024-05-01 14:05:09"); },
                 {.machine = "/srv/old-pc", .program = "removecb 1.0.0", .dryRun = false});
  FanOutJournal journal;
  // The summary and the log hear the same events through the journal. The summary's own event is
  // later recorded in that journal too, and this is how the log gets the text it prints near its
  // end.
  RunSummary summary(false);
  journal.add(summary);
  journal.add(log);
  // Recorded ahead of the note that the run began, and expected in the log's header, not among its
  // timed lines.
  journal.record(TextNote(notes::kWindows, "version", "3.10"));
  journal.record(Note(std::string(notes::kRunBegan)));
  journal.record(Event{"msgbox", {}}.add("text", std::string("Comfirm Removal of Cram-Box.")).add("answer", 1LL));
  // Clearing the attributes and then deleting gives a single line, "Removed file". For B.DLL no
  // deletion follows, so there the clearing is reported by itself, with the Kept line after it.
  journal.record(Change("attrib", "C:\\CB\\A.EXE"));
  journal.record(Change("delete", "C:\\CB\\A.EXE"));
  journal.record(Change("attrib", "C:\\CB\\B.DLL"));
  journal.record(KeptNote("C:\\CB\\B.DLL", KeptReason::ReadOnly, "Permission denied"));
  // The first write comes before the note that marks the path as a temporary file, yet even that
  // one must not show in the log. Of the whole sequence down to the deletion, only the text taken
  // out of win.ini is told.
  journal.record(Change("write", "C:\\WINDOWS\\TEMP\\CB0001.TMP"));
  journal.record(TextNote(notes::kTempFile, "path", "C:\\WINDOWS\\TEMP\\CB0001.TMP"));
  journal.record(Change("write", "C:\\WINDOWS\\TEMP\\CB0001.TMP"));
  journal.record(Change("copy", "C:\\WINDOWS\\TEMP\\CB0001.TMP", "c:\\windows\\win.ini"));
  journal.record(TextNote(notes::kProfileText, "path", "c:\\windows\\win.ini").add("text", std::string("Unzip=0")));
  journal.record(Change("delete", "C:\\WINDOWS\\TEMP\\CB0001.TMP"));
  journal.record(summary.event());
  journal.record(Event{"end", {}}
                     .add("outcome", std::string("cancelled"))
                     .add("status", 5LL)
                     .add("reason", std::string("interrupted by SIGINT")));
  const std::string text = out.str();
  EXPECT_THAT(text, ::testing::StartsWith("Uninstall Cram-Box log\n"
                                          "Started:         2024-05-01 14:05:09\n"
                                          "Machine:         /srv/old-pc\n"
                                          "Windows version: 3.10\n"
                                          "Program:         removecb 1.0.0\n"
                                          "Dry run:         no\n\n"));
  EXPECT_THAT(text, ::testing::HasSubstr(
                        "2024-05-01 14:05:09  Message \"Comfirm Removal of Cram-Box.\": OK\n"
                        "2024-05-01 14:05:09  Removed file C:\\CB\\A.EXE\n"
                        "2024-05-01 14:05:09  Cleared the attributes of C:\\CB\\B.DLL\n"
                        "2024-05-01 14:05:09  Kept C:\\CB\\B.DLL: read-only, its attributes could not be cleared "
                        "(Permission denied)\n"
                        "2024-05-01 14:05:09  Removed from c:\\windows\\win.ini: the text \"Unzip=0\"\n\n"
                        "Summary:\n"
                        "  1 file and 0 directories removed:\n"
                        "    C:\\CB\\A.EXE\n"));
  EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("CB0001"))) << "the program's own file is no change";
  // The two changes are the deletion of A.EXE and the text removed from win.ini. The cleared
  // attributes of B.DLL have a line in the log but don't count.
  EXPECT_THAT(text, ::testing::EndsWith("2 changes made; 1 file and 0 directories of the product stay.\n\n"
                                        "2024-05-01 14:05:09  The program ended: cancelled (exit status 5).\n"
                                        "interrupted by SIGINT\n"));
}

}  // namespace
}  // namespace removecb::testing
