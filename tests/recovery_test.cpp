// Every way a run stops or recovers: the exit question after Cancel, the
// Abort/Retry/Ignore box and its failure messages, and the progress
// window's keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/exit.h"
#include "support/program_fixture.h"
#include "support/scenario.h"

namespace removecb::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// The answers an interrupted run still needs to complete. Text after # in a script line is a
// remark.
constexpr const char* kToTheEnd =
    "OK    # the backup's name\n"
    "OK    # completed\n";
constexpr const char* kExitQuestion = "36|Cram-Box is not properly removed.\nExit Uninstall Cram-Box?";
// Style 48 is the exclamation icon with a lone OK button, so the script answers it with OK.
constexpr const char* kRetryLater = "48|Uninstall Failed!\nPlease retry later";
// These stand in the order of removal, so the tests can tell from them how far a run came: the
// first still there means that the product's files were not yet touched.
constexpr const char* kFirstFile = "C:\\CB\\READ1ST.TXT";
constexpr const char* kSecondFile = "C:\\CB\\FILE_ID.DIZ";
constexpr const char* kThirdFile = "C:\\CB\\LICENSE.TXT";

// Gives for example "3.10 time" for a pause that ran its full length and "3.10 cancel" for one cut
// short. The seconds are the length in the event, with two decimals, which spares the tests a
// comparison of doubles.
std::string PauseText(const Event& e) {
  char seconds[16];
  std::snprintf(seconds, sizeof seconds, "%.2f", std::get<double>(*e.find("seconds")));
  return std::string(seconds) + " " + e.text("ended");
}

// The pauses before and after the first message box with this text.
struct PausesAround {
  std::vector<std::string> before, after;
};
// The message is given in the form that messages() uses, "36|text". If it does not occur, the
// pauses are all in before and after stays empty, so callers that look at after must expect
// something in it.
PausesAround PausesAroundMessage(const RunResult& r, std::string_view styleAndText) {
  PausesAround out;
  bool seen = false;
  for (const Event& e : r.events) {
    // Once seen is set it stays set, so a repeated box does not move the dividing point.
    if (e.kind == "msgbox" && std::to_string(std::get<long long>(*e.find("style"))) + "|" + e.text("text") == styleAndText)
      seen = true;
    if (e.kind == "pause") (seen ? out.after : out.before).push_back(PauseText(e));
  }
  return out;
}

long Count(const std::vector<std::string>& items, const std::string& item) {
  return std::count(items.begin(), items.end(), item);
}

// One click must cut one pause and no more. A cancel still standing after the No would cut the
// later pauses as well, which is why each of them has to end by time.
TEST(Recovery, NoToTheExitQuestionGoesOnWithFullPauses) {
  Scenario s;
  RunResult r = s.run(std::string(kStartRun) + "click RemoveC2.Command1\nNo\n" + kToTheEnd);
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_THAT(r.messages(), Contains(kExitQuestion));
  PausesAround pauses = PausesAroundMessage(r, kExitQuestion);
  // The click ends the pause it comes in, and the question follows.
  ASSERT_FALSE(pauses.before.empty());
  EXPECT_EQ(pauses.before.back(), "1.10 cancel");
  EXPECT_EQ(std::count_if(pauses.before.begin(), pauses.before.end(),
                          [](const std::string& p) { return p.ends_with("cancel"); }),
            1);
  EXPECT_THAT(pauses.after, Not(IsEmpty()));
  for (const std::string& p : pauses.after) EXPECT_TRUE(p.ends_with("time")) << p;
  // The file's absence shows that the removal really went on after the question.
  EXPECT_FALSE(s.exists(kFirstFile));
  EXPECT_TRUE(r.unused.empty());
}

TEST(Recovery, YesToTheExitQuestionEndsAfterACutShortPause) {
  Scenario s;
  RunResult r = s.run(std::string(kStartRun) + "click RemoveC2.Command1\nYes\n");
  EXPECT_EQ(r.end.outcome, Outcome::Cancelled) << r.end.reason;
  EXPECT_EQ(r.messages().back(), kExitQuestion);
  PausesAround pauses = PausesAroundMessage(r, kExitQuestion);
  // Exactly one pause follows the Yes. Its length is that of the pause after Abort, but the cancel
  // cuts it here.
  EXPECT_THAT(pauses.after, ElementsAre("3.10 cancel"));
  EXPECT_TRUE(std::get<bool>(*r.ofKind("pause").back().find("pump")));
  // The unload handler took the progress window away before the end.
  EXPECT_THAT(r.windowOps(), Contains("RemoveC2 unload"));
  EXPECT_TRUE(s.exists(kFirstFile));
}

TEST(Recovery, RetryRunsTheFailedRemovalAgainUntilItGoes) {
  Scenario s;
  // The last number lets the search fail twice. The first try and the first Retry each end in the
  // error box, and the second Retry succeeds: two boxes, three announcements of the file.
  RunResult r = s.run(std::string(kStartRun) + "Retry\nRetry\n" + kToTheEnd,
                      {{"find", kSecondFile, kDiskNotReady, 2}});
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  // Style 306 is Abort/Retry/Ignore (2) plus the exclamation icon (48) plus the second button as
  // default (256), which is Retry.
  EXPECT_EQ(Count(r.messages(), "306|Disk not ready"), 2);
  EXPECT_EQ(Count(r.statuses(), std::string("Removing: |File: ") + kSecondFile), 3);
  EXPECT_FALSE(s.exists(kSecondFile));
  EXPECT_TRUE(r.unused.empty());
}

// After Ignore the very next status is the following file's, so the failed one is neither
// announced again nor taken up later in its place.
TEST(Recovery, IgnoreLeavesTheFileAndGoesOnWithTheNext) {
  Scenario s;
  RunResult r = s.run(std::string(kStartRun) + "Ignore\n" + "OK  # the backup's name\n",
                      {{"find", kSecondFile, kDiskNotReady}});
  std::vector<std::string> statuses = r.statuses();
  auto at = std::find(statuses.begin(), statuses.end(), std::string("Removing: |File: ") + kSecondFile);
  // The iterator is dereferenced below, so the file must have been found.
  ASSERT_NE(at, statuses.end());
  EXPECT_EQ(*(at + 1), std::string("Removing: |File: ") + kThirdFile);
  EXPECT_EQ(Count(r.messages(), "306|Disk not ready"), 1);
  EXPECT_TRUE(s.exists(kSecondFile));
  EXPECT_FALSE(s.exists(kThirdFile));
}

// Abort is not a cancel: the error box leads to the failure message, and the closing pause runs
// its full length.
TEST(Recovery, AbortEndsInTheFailureMessageAfterTheFullPause) {
  Scenario s;
  RunResult r = s.run(std::string(kStartRun) + "Abort\nOK\n", {{"find", kSecondFile, kDiskNotReady}});
  EXPECT_EQ(r.end.outcome, Outcome::Failed) << r.end.reason;
  const std::vector<std::string> messages = r.messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_THAT(std::vector<std::string>(messages.end() - 2, messages.end()),
              ElementsAre("306|Disk not ready", kRetryLater));
  EXPECT_EQ(PauseText(r.ofKind("pause").back()), "3.10 time");
  EXPECT_TRUE(s.exists(kSecondFile));
  // The third file comes after the failed one; that it is still there shows that nothing further
  // was removed.
  EXPECT_TRUE(s.exists(kThirdFile));
}

// The two flags choose the text. A backup in progress wins when both are raised. Editing names the
// backup to copy back, but with an empty name there is nothing to point to and the plain message
// is shown.
TEST(Recovery, FailureMessageFollowsTheWinIniStage) {
  struct Row {
    const char* name;
    bool backupInProgress, winIniEditing;
    // A pending error puts the Abort/Retry/Ignore box in front, so the script needs an Abort
    // before the OK and the expected list gets one more message. The failure text itself does not
    // depend on it.
    bool errorPending;
    const char* message;
    const char* backup = "c:\\windows\\wininiCb.003";
  };
  const Row rows[] = {
      {"no error pending", false, false, false, kRetryLater},
      {"aborted", false, false, true, kRetryLater},
      {"backing up", true, false, true, "48|Uninstall Failed!  Error creating back up of win.ini.\nPlease retry later"},
      {"backing up, flags both raised", true, true, false,
       "48|Uninstall Failed!  Error creating back up of win.ini.\nPlease retry later"},
      {"editing", false, true, true,
       "48|Uninstall Failed!\nThe file c:\\windows\\wininiCb.003 was created as a backed up file for "
       "c:\\windows\\win.ini.\nPlease copy c:\\windows\\wininiCb.003 to c:\\windows\\win.ini."},
      {"editing without a backup: none is named", false, true, true, kRetryLater, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ProgramFixture f({.answers = row.errorPending ? "Abort\nOK\n" : "OK\n"});
    f.program.run.BackupInProgress = row.backupInProgress;
    f.program.run.WinIniEditing = row.winIniEditing;
    f.program.run.BackupName = row.backup;
    if (row.errorPending) f.program.err.raise(kPathFileAccessError);
    // HandleRunError ends the program here instead of returning; the fixture hands that end back
    // as a value, and an empty optional would mean that it returned.
    std::optional<ProgramEnd> end = f.call([&] { HandleRunError(f.program); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->outcome, Outcome::Failed);
    std::vector<std::string> expected;
    if (row.errorPending) expected.push_back("306|Path/File access error");
    expected.push_back(row.message);
    EXPECT_EQ(f.seen().messages(), expected);
    EXPECT_EQ(PauseText(f.seen().ofKind("pause").back()), "3.10 time");
  }
}

// The counterpart to the test above: for these two answers HandleRunError returns, and the caller
// repeats or passes over its step by the value.
TEST(Recovery, RetryAndIgnoreReturnToTheStep) {
  struct Row {
    const char* answer;
    Recovery recovery;
  };
  const Row rows[] = {{"Retry", Recovery::Retry}, {"Ignore", Recovery::Ignore}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.answer);
    ProgramFixture f({.answers = std::string(row.answer) + "\n"});
    f.program.err.raise(kDiskNotReady);
    // Sets the pointer that a step at work would show, so that there is an hourglass to take away
    // and to bring back.
    f.program.pointer(Pointer::Hourglass);
    EXPECT_EQ(HandleRunError(f.program), row.recovery);
    // Either way the step after the box starts with nothing pending.
    EXPECT_FALSE(f.program.err.any());
    // The default pointer for the box, then the hourglass again on Retry.
    std::vector<std::string> shapes;
    for (const Event& e : f.seen().ofKind("pointer")) shapes.push_back(e.text("shape"));
    // After Ignore the default pointer is left standing.
    std::vector<std::string> expected = {"hourglass", "default"};
    if (row.recovery == Recovery::Retry) expected.push_back("hourglass");
    EXPECT_EQ(shapes, expected);
  }
}

TEST(ProgressKeys, SpaceThenYesEndsAtOnce) {
  Scenario s;
  RunResult r = s.run(std::string(kStartRun) + "key RemoveC2 32\nYes\n");
  EXPECT_EQ(r.end.outcome, Outcome::Cancelled) << r.end.reason;
  // Style 292 is Yes/No (4) plus the question icon (32) plus the second button as default (256),
  // so No is the default.
  EXPECT_EQ(r.messages().back(), "292|Cancel Uninstall?");
  EXPECT_THAT(r.messages(), Not(Contains(kExitQuestion)));
  // The full closing pause belongs to a failure; after this Yes the run must not wait it out.
  for (const Event& e : r.ofKind("pause")) EXPECT_NE(PauseText(e), "3.10 time");
  EXPECT_TRUE(s.exists(kFirstFile));
  EXPECT_TRUE(r.unused.empty());
}

TEST(ProgressKeys, SpaceThenNoGoesOnWithTheHourglass) {
  Scenario s;
  RunResult r = s.run(std::string(kStartRun) + "key RemoveC2 32\nNo\n" + kToTheEnd);
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  // Space is the key with a meaning of its own, so unlike the keys in the next test it does not
  // beep.
  EXPECT_THAT(r.ofKind("beep"), IsEmpty());
  EXPECT_THAT(r.messages(), Not(Contains(kExitQuestion)));
  // The pointer set next after the question.
  bool asked = false;
  std::string next;
  // Takes the first pointer change after the question; next stays as it is once filled, so later
  // changes do not count.
  for (const Event& e : r.events) {
    if (e.kind == "msgbox" && e.text("text") == "Cancel Uninstall?") asked = true;
    else if (asked && e.kind == "pointer" && next.empty()) next = e.text("shape");
  }
  EXPECT_EQ(next, "hourglass");
  EXPECT_TRUE(r.unused.empty());
}

// The four keys each beep once. Enter (13) and Escape (27) also press the Cancel button, which
// brings the exit question and not the one Space asks; A (65) and F1 (112) do nothing more.
TEST(ProgressKeys, OtherKeysBeepAndGoOnToTheCancelButton) {
  struct Row {
    int code;
    bool pressesCancel;
  };
  const Row rows[] = {{13, true}, {27, true}, {65, false}, {112, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.code);
    Scenario s;
    RunResult r = s.run(std::string(kStartRun) + "key RemoveC2 " + std::to_string(row.code) + "\n" +
                        (row.pressesCancel ? "No  # the exit question\n" : "") + kToTheEnd);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_EQ(r.ofKind("beep").size(), 1u);
    EXPECT_EQ(Count(r.messages(), kExitQuestion), row.pressesCancel ? 1 : 0);
    // A key that wrongly pressed Cancel, or failed to, would put the script out of step with the
    // boxes.
    EXPECT_TRUE(r.unused.empty());
  }
}

}  // namespace
}  // namespace removecb::testing
