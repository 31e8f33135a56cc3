// The questions before anything is removed, on made machines: which are
// asked and how they read, every way of saying no to them, and the PKZIP
// programs of the installation directory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "support/run_views.h"

namespace removecb::testing {
namespace {

using ::testing::ElementsAreArray;

const std::string kDirQuestion = PkwareQuestion("c:\\cb\\cb-zip");
const std::string kDestQuestion = PkwareQuestion("c:\\cb\\");
// The number before the bar is the message box's style: 1 is OK with Cancel, and 36 is Yes with No
// (4) plus the question icon (32). This is why "Cancel" says no here and "No" does elsewhere.
const std::string kConfirm = "1|Comfirm Removal of Cram-Box.";
const std::string kExitQuestion = "36|Cram-Box is not properly removed.\nExit Uninstall Cram-Box?";

// 42166 bytes is the size that counts as the product's own copy; the size test below writes one
// byte less and the file is kept. The question itself needs no such size, since a one-byte
// PKZIP.EXE brings it up too.
void PkzipInInstallDir(const Scenario& s) { s.write(s.layout().installDir() + "PKZIP.EXE", std::string(42166, 'P')); }

// One machine and one conversation: setup changes the machine before the run, and messages is the
// complete list expected, in order, so an extra question fails the row as surely as a missing one.
struct QuestionCase {
  const char* name;
  machine::MachineOptions options;
  std::function<void(const Scenario&)> setup;
  std::string answers;  // after the Yes; the last one says no
  std::vector<std::string> messages;
  std::vector<FaultRule> faults = {};
};

// Every row ends in a refusal, which lets one loop demand the same of them: the outcome is
// Declined, no removal is announced and the tree is as it was.
TEST(PreRemoval, AsksWhatTheMachineCallsForAndNoLeavesItWhole) {
  // The running version comes first and the one from the descriptor second. The rows get there by
  // rewriting WinVer to 4.00 on a 3.10 machine.
  const std::string versionQuestion =
      "36|Windows Version 3.10 has changed from Version 4.00 when Cram-Box was installed.\n"
      "This program may not be able to remove Cram-Box from your computer.\nContinue?";
  auto none = [](const Scenario&) {};
  // In the row with a failed query, the search for C:\CB\PKZIP.EXE gets a device error and the
  // PKZIP directory's question is left out as well, although the files it asks about are still
  // there.
  const QuestionCase cases[] = {
      {"no PKZIP.EXE in the installation directory", {}, none, "No\nCancel\n", {kDirQuestion, kConfirm}},
      {"PKZIP.EXE in the installation directory", {}, PkzipInInstallDir, "No\nNo\nCancel\n",
       {kDestQuestion, kDirQuestion, kConfirm}},
      {"empty PKZIP directory", {},
       [](const Scenario& s) {
         // Removed and made anew, so that the directory exists but holds nothing: the directory
         // alone does not bring up the question.
         s.remove(s.layout().pkzipDir());
         std::filesystem::create_directory(s.host(s.layout().pkzipDir()));
       },
       "Cancel\n", {kConfirm}},
      {"no PKZIP directory", {}, [](const Scenario& s) { s.remove(s.layout().pkzipDir()); }, "Cancel\n", {kConfirm}},
      {"installation directory in mixed case", {.installDir = "c:\\Cram\\"},
       [](const Scenario& s) { s.write("c:\\Cram\\PKZIP.EXE", "P"); }, "No\nNo\nCancel\n",
       {PkwareQuestion("c:\\cram\\"), PkwareQuestion("c:\\cram\\cb-zip"), kConfirm}},
      {"PKZIP directory elsewhere is still named as the usual one", {},
       [](const Scenario& s) {
         s.edit(s.layout().descriptor(), "PkzipPath=C:\\CB\\CB-ZIP\\", "PkzipPath=C:\\PK\\");
         s.remove(s.layout().pkzipDir());
         std::filesystem::create_directory(s.host("C:\\PK\\"));
         s.write("C:\\PK\\PKZIP.EXE", "P");
       },
       "No\nCancel\n", {kDirQuestion, kConfirm}},
      {"failed first query keeps both questions back", {}, PkzipInInstallDir, "Cancel\n", {kConfirm},
       {FaultRule{.operation = "find", .path = "C:\\CB\\PKZIP.EXE", .error = kDeviceIoError}}},
      {"version changed, Yes goes on", {},
       [](const Scenario& s) { s.edit(s.layout().descriptor(), "WinVer=3.10", "WinVer=4.00"); }, "Yes\nNo\nCancel\n",
       {versionQuestion, kDirQuestion, kConfirm}},
      {"version changed, No ends", {},
       [](const Scenario& s) { s.edit(s.layout().descriptor(), "WinVer=3.10", "WinVer=4.00"); }, "No\n",
       {versionQuestion}},
      {"no installed version: no question", {},
       [](const Scenario& s) { s.edit(s.layout().descriptor(), "WinVer=3.10", "Other=3.10"); }, "No\nCancel\n",
       {kDirQuestion, kConfirm}},
  };
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s(c.options);
    c.setup(s);
    // Taken after setup, so that the row's own changes to the machine do not count as changes by
    // the run.
    const std::vector<std::string> before = TreeOf(s.dir());
    RunResult r = s.run("click Removec1.Command1\n" + c.answers, c.faults);
    EXPECT_EQ(r.end.outcome, Outcome::Declined) << r.end.reason;
    EXPECT_THAT(r.messages(), ElementsAreArray(c.messages));
    EXPECT_TRUE(r.statuses().empty());
    EXPECT_EQ(TreeOf(s.dir()), before);
    // An answer left over would mean that the run stopped before the question it was written for.
    EXPECT_TRUE(r.unused.empty());
  }
}

TEST(PreRemoval, CancelOnAPkwareQuestionAsksWhetherToExit) {
  struct Case {
    const char* name;
    bool pkzipInInstallDir;
    // The reference binds to the constants at the top, which outlive the table.
    const std::string& question;
  };
  // With a PKZIP.EXE in the installation directory its question comes first; without one the PKZIP
  // directory's question is the first. Either way the Cancel meets the question the row names.
  const Case cases[] = {
      {"installation directory", true, kDestQuestion},
      {"PKZIP directory", false, kDirQuestion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    if (c.pkzipInInstallDir) PkzipInInstallDir(s);
    const std::vector<std::string> before = TreeOf(s.dir());
    RunResult r = s.run(
        "click Removec1.Command1\n"
        "Cancel\nNo   # go on: the same question again\n"
        "Cancel\nYes  # exit\n");
    EXPECT_EQ(r.end.outcome, Outcome::Cancelled);
    EXPECT_THAT(r.messages(), ElementsAreArray({c.question, kExitQuestion, c.question, kExitQuestion}));
    // back() on an empty vector is undefined, hence the assertion before the last pause is read.
    const std::vector<Event> pauses = r.ofKind("pause");
    ASSERT_FALSE(pauses.empty());
    EXPECT_EQ(std::get<double>(*pauses.back().find("seconds")), 3.1);  // the exit path's
    EXPECT_EQ(TreeOf(s.dir()), before);
  }
}

// The sizes decide here: PKZIP.EXE at 42165 bytes stays and is reported, while PKZIPFIX.EXE at
// 7687 bytes goes. PKUNZIP.EXE is announced as well, though this test writes none.
TEST(PreRemoval, PkzipProgramsOfTheInstallationDirectoryGoByTheirSizes) {
  Scenario s;
  const std::string dest = s.layout().installDir();
  s.write(dest + "PKZIP.EXE", std::string(42165, 'P'));  // one byte short: not ours
  s.write(dest + "PKZIPFIX.EXE", std::string(7687, 'F'));
  RunResult r = s.run(
      "click Removec1.Command1\n"
      "Yes  # the installation directory's PKZIP\n"
      "No   # the PKZIP directory's files\n"
      "OK   # the final confirmation\n"
      "OK   # PKZIP.EXE kept\n");
  EXPECT_THAT(r.messages(), ElementsAreArray({kDestQuestion, kDirQuestion, kConfirm,
                                              std::string("0|\nC:\\CB\\PKZIP.EXE file not removed.")}));
  const std::vector<std::string> statuses = r.statuses();
  // The range below needs four statuses to exist. Later ones are left open, because this test is
  // about the Pkware files alone.
  ASSERT_GE(statuses.size(), 4u);
  EXPECT_THAT(std::vector<std::string>(statuses.begin(), statuses.begin() + 4),
              ElementsAreArray({"Removing: |Pkware Files", "Removing: |File: C:\\CB\\PKZIP.EXE",
                                "Removing: |File: C:\\CB\\PKUNZIP.EXE", "Removing: |File: C:\\CB\\PKZIPFIX.EXE"}));
  EXPECT_TRUE(s.exists(dest + "PKZIP.EXE"));
  EXPECT_FALSE(s.exists(dest + "PKZIPFIX.EXE"));
}

TEST(PreRemoval, ConfirmationWindowStillAnswersDuringTheFirstPause) {
  struct Case {
    const char* name;
    // This click is queued straight after the first Yes and arrives before any question is asked.
    const char* second;
    std::string answers;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"another Yes is ignored", "click Removec1.Command1\n", "No\nCancel\n", {kDirQuestion, kConfirm}},
      {"No ends the program", "click Removec1.Command2\n", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    const std::vector<std::string> before = TreeOf(s.dir());
    RunResult r = s.run("click Removec1.Command1\n" + std::string(c.second) + c.answers);
    EXPECT_EQ(r.end.outcome, Outcome::Declined);
    // Both clicks must show up as input; otherwise a second click that was not delivered would
    // pass for one that was ignored.
    EXPECT_EQ(r.ofKind("input").size(), 2u);
    EXPECT_THAT(r.messages(), ElementsAreArray(c.messages));
    EXPECT_EQ(TreeOf(s.dir()), before);
    EXPECT_TRUE(r.unused.empty());
  }
}

}  // namespace
}  // namespace removecb::testing
