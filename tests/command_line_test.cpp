// The outputs that the command line names: never one file for two of them,
// opened only once every option holds, and a write that fails is told.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/removecb_command.h"
#include "support/scenario.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs removecb on the machine with the response file and the arguments.
test::CommandResult RunOn(const Scenario& s, const fs::path& answers, std::vector<std::string> extra,
                        const std::vector<std::string>& env = {}) {
  std::vector<std::string> argv = {REMOVECB_BINARY, "--machine", s.dir().string(), "--clock", "instant",
                                   "--answers", answers.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return test::RunWithin(argv, std::chrono::seconds(60), env);
}

// Refused before anything is opened: the files stay as they were, the
// machine is untouched.
TEST(CommandLine, OutputsThatCannotAllBeHadAreRefusedBeforeAnyIsWritten) {
  Scenario s;
  test::TempPath answers("answers"), transcript("transcript"), log("log"), link("link");
  const std::string keep = "an earlier transcript\n";
  struct Row {
    const char* name;
    std::vector<std::string> args;
    const char* says;
  };
  const Row rows[] = {
      {"the transcript over the response file", {"--transcript", answers.string()}, "name the same file"},
      {"the log over the response file", {"--log", answers.string()}, "name the same file"},
      {"the log over the transcript", {"--transcript", transcript.string(), "--log", transcript.string()},
       "name the same file"},
      {"the log over the transcript by a link", {"--transcript", transcript.string(), "--log", link.string()},
       "name the same file"},
      {"both to standard output", {"--transcript", "-", "--log", "-"}, "name the same file"},
      {"an unwritable log after a good transcript",
       {"--transcript", transcript.string(), "--log", (s.dir() / "none" / "log.txt").string()}, "cannot write the log"},
      {"an unwritable transcript before a new log",
       {"--log", log.string(), "--transcript", (s.dir() / "none" / "t.txt").string()}, "cannot write the transcript"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::ofstream(answers.path(), std::ios::binary) << kAllYes;
    std::ofstream(transcript.path(), std::ios::binary) << keep;
    fs::remove(link.path());
    fs::create_symlink(transcript.path(), link.path());
    test::CommandResult r = RunOn(s, answers.path(), row.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find(row.says), std::string::npos) << r.errors;
    EXPECT_EQ(ReadFile(answers.path()), kAllYes);
    EXPECT_EQ(ReadFile(transcript.path()), keep);
    EXPECT_FALSE(fs::exists(log.path())) << "a file made for an output goes again";
    EXPECT_TRUE(s.exists(s.layout().descriptor()));
  }
}

TEST(CommandLine, ADirectoryAsTheResponseFileIsAUsageError) {
  Scenario s;
  test::TempPath directory("answers-dir");
  fs::create_directory(directory.path());
  test::CommandResult r = RunOn(s, directory.path(), {});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("is a directory"), std::string::npos) << r.errors;
}

// A run whose record lost a write has not done what it was asked: it says
// so and fails, though the uninstall itself went through.
TEST(CommandLine, AnOutputThatLosesItsWritesFailsTheRun) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const char* option : {"--transcript", "--log"}) {
    SCOPED_TRACE(option);
    Scenario s;
    test::TempPath answers("answers");
    std::ofstream(answers.path(), std::ios::binary) << kAllYes;
    test::CommandResult r = RunOn(s, answers.path(), {option, "/dev/full"});
    EXPECT_EQ(r.status, 6);
    EXPECT_NE(r.errors.find("could not write the " + std::string(option + 2) + " /dev/full"), std::string::npos)
        << r.errors;
  }
}

// A run without real windows never touches the toolkit's settings in the
// home folder: a FIFO there, which would hang whoever opens it, is left be.
TEST(CommandLine, ARunWithoutRealWindowsLeavesTheToolkitsSettingsAlone) {
  Scenario s;
  test::TempPath home("home"), answers("answers");
  const fs::path settings = home.path() / ".fltk" / "fltk.org";
  fs::create_directories(settings);
  for (const char* name : {"fltk.prefs", "printers.prefs"})
    ASSERT_EQ(mkfifo((settings / name).c_str(), 0600), 0);
  std::ofstream(answers.path(), std::ios::binary) << kAllYes;
  std::vector<std::string> argv = {REMOVECB_BINARY, "--machine", s.dir().string(), "--clock", "instant",
                                   "--ui", "console", "--answers", answers.string()};
  test::CommandResult r = test::RunWithin(argv, std::chrono::seconds(20), {"HOME=" + home.string()});
  EXPECT_EQ(r.status, 0) << r.errors;
}

}  // namespace
}  // namespace removecb::testing
