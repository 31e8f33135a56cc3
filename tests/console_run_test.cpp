// The program as a person meets it at a terminal (a pseudo-terminal of the
// test's own: Ctrl+C, the exit question, the terminal as it was left) and
// as a rollout runs it with nobody there (--unattended).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "support/child_process.h"
#include "support/pty_process.h"
#include "support/scenario.h"

namespace removecb::testing {
namespace {

using ::testing::HasSubstr;

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ConsoleRun : public ::testing::Test {
 protected:
  // A product file that is not the installed one: the run stops at a
  // message about it in the middle of the file phase.
  void SetUp() override { machine.redate("C:\\CB\\VENDOR.DOC"); }

  // Yes, Yes to PKWARE's files, OK to the final confirmation, and on to the
  // message about the changed file.
  void startRun(test::PtyProcess& run) {
    ASSERT_TRUE(run.waitFor("Remove Cram-Box from your hard disk?"));
    ASSERT_TRUE(run.waitFor("Keys:"));
    run.type("y");
    ASSERT_TRUE(run.waitFor("Remove Pkware files"));
    ASSERT_TRUE(run.waitFor("Enter = Yes"));
    run.type("y");
    ASSERT_TRUE(run.waitFor("Comfirm Removal of Cram-Box."));
    ASSERT_TRUE(run.waitFor(": "));
    run.type("\r");
    ASSERT_TRUE(run.waitFor("VENDOR.DOC file not removed."));
    ASSERT_TRUE(run.waitFor("Enter = OK"));
  }

  std::vector<std::string> command(const char* clock = "instant") const {
    return {REMOVECB_BINARY, "--machine", machine.dir().string(), "--ui", "console", "--clock", clock,
            "--log", log.string(), "--transcript", transcript.string()};
  }

  Scenario machine;
  std::filesystem::path log = machine.dir() / "uninstall.log";
  std::filesystem::path transcript = machine.dir() / "transcript.jsonl";
};

TEST_F(ConsoleRun, CtrlCDuringTheFilePhaseAsksToExitAndNoGoesOn) {
  test::PtyProcess run(command());
  startRun(run);
  run.type("\x03");  // Ctrl+C while the message waits: its answer comes first
  run.type("\r");
  ASSERT_TRUE(run.waitFor("Exit Uninstall Cram-Box?")) << run.output();
  run.type("n");
  for (const char* message : {"Backing up: ", "Unable to remove directory C:\\CB"}) {
    ASSERT_TRUE(run.waitFor(message)) << run.output();
    ASSERT_TRUE(run.waitFor("Enter = OK"));
    run.type("\r");
  }
  ASSERT_TRUE(run.waitFor("Cram-Box uninstalled."));
  ASSERT_TRUE(run.waitFor("Enter = OK"));
  run.type("\r");
  EXPECT_EQ(run.wait(), 0) << run.output();
  EXPECT_THAT(run.output(), HasSubstr("changes made;"));
  EXPECT_THAT(ReadAll(log), HasSubstr("Cancel asked for (SIGINT)"));
  EXPECT_THAT(ReadAll(transcript), HasSubstr(R"({"ev":"input","kind":"click","window":"RemoveC2","control":"Command1"})"));
  EXPECT_FALSE(machine.exists("C:\\CB\\CB-ZIP"));
}

TEST_F(ConsoleRun, ASecondCtrlCEndsTheRunWithTheLogSayingSoAndTheTerminalAsItWas) {
  test::PtyProcess run(command());
  startRun(run);
  run.type("\x03");
  // Two signals sent at once may arrive as one.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  run.type("\x03");
  EXPECT_EQ(run.wait(), 5) << run.output();
  // A new terminal's line editing and echo, which the run had turned off.
  EXPECT_EQ(run.settings().c_lflag & (ICANON | ECHO | ISIG), static_cast<tcflag_t>(ICANON | ECHO | ISIG));
  const std::string logText = ReadAll(log);
  EXPECT_THAT(logText, HasSubstr("interrupted by SIGINT"));
  EXPECT_THAT(logText, HasSubstr("Summary:"));
  EXPECT_THAT(logText, HasSubstr("The program ended: cancelled (exit status 5)."));
  const std::string lines = ReadAll(transcript);
  EXPECT_THAT(lines, HasSubstr(R"({"ev":"end","outcome":"cancelled","status":5,"reason":"interrupted by SIGINT)"));
  EXPECT_THAT(lines, HasSubstr(R"({"ev":"summary",)"));
  // Nothing after the file the run stood at was touched.
  EXPECT_TRUE(machine.exists("C:\\CB\\CRAM-BOX.EXE"));
  EXPECT_TRUE(machine.exists(machine.layout().descriptor()));
}

TEST_F(ConsoleRun, KeysTypedAheadWaitForTheNextBox) {
  // The real clock: the second key comes in the pause before the question.
  test::PtyProcess run(command("real"));
  ASSERT_TRUE(run.waitFor("Keys:"));
  // Yes, then at once the answer to the PKWARE question that follows.
  run.type("y");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  run.type("y");
  ASSERT_TRUE(run.waitFor("Comfirm Removal of Cram-Box.")) << run.output();
  run.type("\x1b");  // Cancel: nothing is removed
  EXPECT_EQ(run.wait(), 4) << run.output();
}

TEST_F(ConsoleRun, LongLinesBreakBetweenWordsAtTheTerminalsWidth) {
  test::PtyProcess run(command(), 40);
  ASSERT_TRUE(run.waitFor("Keys:"));
  run.type("y");
  ASSERT_TRUE(run.waitFor("Enter = Yes"));
  run.type("\x1b");
  for (const char* whole : {"Uninstall can not determine if", "(your Pkware files moved) to this"})
    EXPECT_THAT(run.output(), HasSubstr(whole));
  std::istringstream lines(run.output());
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("Pkware") != std::string::npos) {
      EXPECT_LE(line.size(), 40u) << line;
    }
  }
}

struct Unattended {
  const char* name;
  machine::WindowsRelease windows;
  std::vector<std::string> extra;
  bool badEntry;  // a descriptor entry whose name no search takes: an error for Abort, Retry or Ignore
  int status;
};

TEST(UnattendedRun, EndsAsItsErrorsAnswerSay) {
  const Unattended runs[] = {
      {"Windows 3.1", machine::WindowsRelease::Windows31, {}, false, 0},
      {"Windows 95", machine::WindowsRelease::Windows95, {}, false, 0},
      {"a bad entry, abort", machine::WindowsRelease::Windows31, {}, true, 6},
      {"a bad entry, abort given", machine::WindowsRelease::Windows31, {"--on-error", "abort"}, true, 6},
      {"a bad entry, ignore", machine::WindowsRelease::Windows31, {"--on-error", "ignore"}, true, 0},
  };
  for (const Unattended& u : runs) {
    SCOPED_TRACE(u.name);
    Scenario s({.windows = u.windows});
    const std::string named = "C:\\CB\\READ1ST.TXT";
    if (u.badEntry) s.edit(s.layout().descriptor(), named + ",", "C:\\CB\\READ1ST?.TXT,");
    std::vector<std::string> argv = {REMOVECB_BINARY, "--machine", s.dir().string(), "--unattended",
                                     "--clock", "instant"};
    argv.insert(argv.end(), u.extra.begin(), u.extra.end());
    const std::filesystem::path out = s.dir() / "out.txt";
    test::ChildProcess child(argv, {}, out);
    EXPECT_EQ(child.wait(std::chrono::seconds(20)), u.status) << ReadAll(out);
    EXPECT_EQ(s.exists(s.layout().descriptor()), u.status == 6) << "a completed run removes the descriptor";
    if (u.badEntry) {
      EXPECT_TRUE(s.exists(named));
      EXPECT_THAT(ReadAll(out), HasSubstr(u.status == 6 ? "Abort (unattended)" : "Ignore (unattended)"));
    }
  }
}

TEST(Refusal, SaysWhyOnTheConsoleAndInTheLog) {
  Scenario s;
  s.edit(s.layout().winIni(), "[Cram-Box]\r\nVersion=2.2", "[Cram-Box]\r\nVersion=2.1");
  const std::filesystem::path log = s.dir() / "uninstall.log", errors = s.dir() / "errors.txt";
  std::ofstream(s.dir() / "answers.txt") << "OK\n";
  test::ChildProcess child({REMOVECB_BINARY, "--machine", s.dir().string(), "--answers",
                            (s.dir() / "answers.txt").string(), "--clock", "instant", "--log", log.string()},
                           {}, "/dev/null", errors);
  EXPECT_EQ(child.wait(std::chrono::seconds(10)), 3);
  const char* why = "WIN.INI's [Cram-Box] section names version 2.1, and this uninstaller removes version 2.2.";
  EXPECT_THAT(ReadAll(errors), HasSubstr(std::string("Unable to uninstall Cram-Box. ") + why));
  EXPECT_THAT(ReadAll(log), HasSubstr(std::string("Start-up refused: ") + why));
  EXPECT_THAT(ReadAll(log), HasSubstr("Message \"Unable to uninstall Cram-Box.\": OK"));
}

TEST(Help, HasALineForEveryOptionAndSaysWhatAMachineDirectoryIs) {
  const std::string help = test::OutputOf({REMOVECB_BINARY, "--help"});
  for (const char* option : {"--machine DIR", "--ui", "--answers FILE", "--transcript FILE", "--log FILE", "--clock",
                             "--dry-run", "--unattended", "--on-error", "--help", "--version"})
    EXPECT_THAT(help, HasSubstr("\n  " + std::string(option))) << option;
  EXPECT_THAT(help, HasSubstr("The machine directory holds the machine's drives as folders"));
}

}  // namespace
}  // namespace removecb::testing
