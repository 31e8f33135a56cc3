// Start-up on real machine directories: the refusals, the derived
// directories and versions, and every way of saying no.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "flow/startup.h"
#include "support/program_fixture.h"
#include "support/scenario.h"

namespace removecb::testing {
namespace {

using machine::MachineOptions;
using machine::WindowsRelease;

// Looks through the whole history of window operations, so a window that was shown and later
// hidden or unloaded still counts as shown.
bool Shown(const RunResult& r, const std::string& window) {
  for (const std::string& op : r.windowOps())
    if (op == window + " show") return true;
  return false;
}

struct Refusal {
  const char* name;
  const char* from;  // WIN.INI text replaced ...
  const char* to;    // ... by this
  const char* message;
};

// Version 2.20 equals 2.2 as a number but is refused, so the version is compared as text. The
// third case ends in a different message, one without the full stop.
TEST(StartUp, RefusesWithItsMessageAndShowsOnlyTheNotice) {
  const Refusal cases[] = {
      {"no product section", "[Cram-Box]", "[Other]", "0|Unable to uninstall Cram-Box."},
      {"another version", "Version=2.2\r\nCbPath", "Version=2.20\r\nCbPath", "0|Unable to uninstall Cram-Box."},
      {"no directory anywhere", "CbPath=C:\\CB\\", "CbPath=\\", "0|Unable to uninstall Cram-Box"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s;
    s.edit(s.layout().winIni(), c.from, c.to);
    // Both sources of the directory have to be emptied. With only the "\" in WIN.INI, the
    // descriptor's DestPath would still supply the directory and the program would go on to its
    // confirmation.
    if (std::string(c.name) == "no directory anywhere") s.edit(s.layout().descriptor(), "DestPath=C:\\CB\\", "DestPath=");
    RunResult r = s.run("OK\n");
    EXPECT_EQ(r.end.outcome, Outcome::Refused);
    EXPECT_EQ(r.messages(), std::vector<std::string>{c.message});
    EXPECT_TRUE(Shown(r, "CopyRight"));
    EXPECT_FALSE(Shown(r, "Removec1"));
  }
}

TEST(StartUp, NoticeComesFirstAndGoesBeforeTheConfirmation) {
  Scenario s;
  RunResult r = s.run("click Removec1.Command2\n");
  // The main window is loaded before the notice but shown only after the notice is unloaded. The
  // whole list is compared, so an extra or a missing operation fails too.
  std::vector<std::string> expected = {"Removec1 load", "CopyRight load", "CopyRight show", "CopyRight hide",
                                       "CopyRight unload", "Removec1 show", "Removec1 unload"};
  EXPECT_EQ(r.windowOps(), expected);
  EXPECT_EQ(r.end.outcome, Outcome::Declined);
}

TEST(StartUp, NoticeTakesNoEventsWhileItIsShown) {
  Scenario s;
  // A key for the notice window would be delivered if its wait processed
  // events; it stays unused until the program, waiting for the user, finds
  // no shown window for it.
  RunResult r = s.run("key CopyRight 32\n");
  // The run ends because the script's answer fits no shown window, and the empty input list shows
  // that the key was never delivered.
  EXPECT_EQ(r.end.outcome, Outcome::Script);
  EXPECT_TRUE(r.ofKind("input").empty());
}

TEST(StartUp, NoticeStaysForItsTimeOnTheRealClock) {
  Scenario s;
  auto start = std::chrono::steady_clock::now();
  RunResult r = s.run("click Removec1.Command2\n", {}, /*instantClock=*/false);
  // Only a lower bound is checked, so a slow machine can't fail the test. The steady clock keeps
  // changes to the system time out of the measurement.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1250));
  EXPECT_EQ(r.end.outcome, Outcome::Declined);
}

TEST(StartUp, DescriptorDirectoryFollowsTheVersionText) {
  struct Case {
    const char* name;
    WindowsRelease windows;
    bool versionLibrary;
    const char* userExe;  // replaces UserExeVersion when set
    bool confirmationShown;  // with CBPath "\": only a descriptor found gives the directory
    std::vector<std::string> messages;
  };
  // The version text is compared with 3.95: "3.10" sorts below it and leads to the Windows
  // directory, "4.00" sorts above it and leads to INF. "10.00" sorts below because "1" comes
  // before "3", so the search misses the descriptor that Windows 95 has in INF.
  const Case cases[] = {
      {"3.1 finds it in the Windows directory", WindowsRelease::Windows31, true, nullptr, true, {}},
      {"95 finds it in INF", WindowsRelease::Windows95, true, nullptr, true, {}},
      {"95 without the version library looks in the Windows directory", WindowsRelease::Windows95, false, nullptr,
       false, {"0|Error in loading DLL", "0|Unable to uninstall Cram-Box"}},
      {"10.00 is below 3.95 as text", WindowsRelease::Windows95, true, "10.00", false,
       {"0|Unable to uninstall Cram-Box"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s(MachineOptions{.windows = c.windows, .versionLibrary = c.versionLibrary});
    s.edit(s.layout().winIni(), "CbPath=C:\\CB\\", "CbPath=\\");
    if (c.userExe) s.editMachineIni("UserExeVersion=4.00", std::string("UserExeVersion=") + c.userExe);
    // The script holds one OK for each expected message and a No only where the confirmation
    // should appear, so it matches exactly the run that is expected.
    std::string answers;
    for (size_t i = 0; i < c.messages.size(); ++i) answers += "OK\n";
    if (c.confirmationShown) answers += "click Removec1.Command2\n";
    RunResult r = s.run(answers);
    EXPECT_EQ(Shown(r, "Removec1"), c.confirmationShown);
    EXPECT_EQ(r.messages(), c.messages);
  }
}

TEST(StartUp, EveryNoEndsWithNothingChanged) {
  const char* answers[] = {
      "click Removec1.Command2\n", "key Removec1 78\n", "key Removec1 78 shift ctrl\n", "key Removec1 78 alt\n",
      "close Removec1\n", "key Removec1 27\n",  // Esc presses No, the button with the mark
  };
  for (const char* a : answers) {
    SCOPED_TRACE(a);
    Scenario s;
    // Taken after the scenario has built its files and before the program runs, so that only the
    // program's own changes could show.
    std::vector<std::string> before = TreeOf(s.dir());
    std::string winIni = s.read(s.layout().winIni());
    RunResult r = s.run(a);
    EXPECT_EQ(r.end.outcome, Outcome::Declined);
    EXPECT_TRUE(r.messages().empty());
    EXPECT_EQ(TreeOf(s.dir()), before);
    EXPECT_EQ(s.read(s.layout().winIni()), winIni);
    // The comparisons above see only the final state; a change that was made and then undone would
    // show up here.
    EXPECT_TRUE(r.ofKind("change").empty());
  }
}

TEST(StartUp, AFailingQueryEndsInTheFailureMessage) {
  Scenario s;
  // The fault strikes the search for WIN.INI. A disk error must end as Failed, with its own
  // message, and not be taken for a product that isn't installed, which would be Refused.
  RunResult r = s.run("OK\n", {FaultRule{.operation = "find", .path = "c:\\windows\\win.ini", .error = kDiskNotReady}});
  EXPECT_EQ(r.end.outcome, Outcome::Failed);
  EXPECT_EQ(r.messages(), std::vector<std::string>{"48|Uninstall Failed!\nPlease retry later."});
}

}  // namespace
}  // namespace removecb::testing

namespace removecb::testing {
namespace {

TEST(StartUpHelpers, VersionTextsBackslashesAndCentring) {
  ProgramFixture f;
  EXPECT_EQ(GetWinVer(f.program, VersionSource::VersionResource), "3.10");
  EXPECT_EQ(GetWinVer(f.program, VersionSource::Dos), "6.22");  // DOS mode: the high word

  // A backslash is added only where the last character isn't one already: an empty path becomes
  // "\" and a doubled backslash at the end is left alone.
  const std::pair<const char*, const char*> paths[] = {
      {"", "\\"}, {"c:\\cb", "c:\\cb\\"}, {"c:\\cb\\", "c:\\cb\\"}, {"c:\\cb\\\\", "c:\\cb\\\\"}};
  for (const auto& [in, out] : paths) EXPECT_EQ(AddBackslash(in), out) << in;

  // 640 x 480 pixels at 15 twips: the notice sits at 0.425 of the height.
  CenterForm(f.program, f.program.notice);
  // In whole numbers left is 4800 - 2812 = 1988 and top is 3060 - 1200 = 1860. The halves are
  // rounded down before the subtraction, so the order of these divisions matters.
  EXPECT_EQ(f.program.notice.left, 9600 / 2 - 5625 / 2);
  EXPECT_EQ(f.program.notice.top, 7200 * 85 / 200 - 2400 / 2);
}

TEST(NoticeWindow, CreationFillsItsTextsAndShowsTheWarning) {
  ProgramFixture f;
  NoticeWindow& notice = f.program.notice;
  // Loading alone must fill the texts; the window is never shown in this test.
  f.program.forms.load(notice);
  EXPECT_EQ(notice.control("Label4").text, "  Uninstall Cram-Box Version 2.2");
  const std::string warning = notice.control("Label5").text;
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 3) << warning;  // four lines
  // With a line break at the very end, three breaks would mean only three lines of text.
  EXPECT_NE(warning.back(), '\n');
  for (const char* label : {"Label2", "Label3", "Label4", "Label5"})
    EXPECT_TRUE(notice.control(label).visible) << label;
  // The frame and the separator are drawn alike, two pixels wide.
  for (const ControlDef& c : notice.def().controls) {
    if (c.kind != ControlKind::Line) continue;
    EXPECT_EQ(c.lineWidthPixels, 2) << c.name;
  }
}

}  // namespace
}  // namespace removecb::testing
