// A whole dry run: it plans every change of a real run and leaves the machine
// as it was. What the dry run's file system promises call by call is in the
// file-system contract.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/host_file_system.h"
#include "support/disk_snapshot.h"
#include "support/machine_dir.h"
#include "support/scenario.h"
#include "wrappers/dry_run_files.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;

// Remove, the PKZIP directory's files too, and OK to the rest.
constexpr const char* kRemoveAll = "click Removec1.Command1\nYes\nOK\nOK\nOK\n";

// A status of -1 stands for a program that did not exit by itself, for instance one ended by a
// signal.
struct BinaryRun {
  int status = -1;
  std::vector<std::string> transcript;
};

// Runs the built program as a process of its own through the shell. Its answers and transcript lie
// in the machine's directory and are removed before the return, so they do not count as changes.
BinaryRun RunBinary(const Scenario& s, bool dryRun) {
  const fs::path answers = s.dir() / "answers.txt", transcript = s.dir() / "transcript.jsonl";
  // The temporary stream closes at the end of this statement, so the answers are complete before
  // the program starts.
  std::ofstream(answers) << kRemoveAll;
  // The paths are in single quotes so that the shell takes a space in them as it stands. Input
  // comes from /dev/null, so a console that asks for more gets end of file and cannot hang the
  // test.
  std::string command = std::string(REMOVECB_BINARY) + " --machine '" + s.dir().string() + "' --answers '" +
                        answers.string() + "' --transcript '" + transcript.string() +
                        "' --clock instant --ui console </dev/null >/dev/null 2>&1";
  // This lands after the redirections, which the shell allows: they may stand anywhere among the
  // arguments.
  if (dryRun) command += " --dry-run";
  BinaryRun run;
  const int raw = std::system(command.c_str());
  // The value is a wait status, not the exit code, and has to be taken apart first.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(transcript);
  for (std::string line; std::getline(in, line);) run.transcript.push_back(line);
  fs::remove(answers);
  fs::remove(transcript);
  return run;
}

// The machine's own folders, without the run's answers and transcript.
std::map<std::string, std::string> MachineSnapshot(const Scenario& s) {
  std::map<std::string, std::string> out = test::DiskSnapshot(s.dir());
  out.erase("answers.txt");
  out.erase("transcript.jsonl");
  return out;
}

TEST(DryRunWholeRun, PlansEveryChangeOfARealRunAndChangesNothing) {
  for (auto release : {machine::WindowsRelease::Windows31, machine::WindowsRelease::Windows95}) {
    SCOPED_TRACE(release == machine::WindowsRelease::Windows95 ? "Windows 95" : "Windows 3.1");
    Scenario dry({.windows = release}), real({.windows = release});
    const auto before = MachineSnapshot(dry);
    const BinaryRun planned = RunBinary(dry, true);
    EXPECT_EQ(MachineSnapshot(dry), before) << "byte for byte, time for time";
    const BinaryRun done = RunBinary(real, false);
    ASSERT_EQ(done.status, 0) << "the real run completes";
    // Shows that the run compared against did remove things, down to the descriptor.
    EXPECT_FALSE(real.exists(real.layout().descriptor()));
    EXPECT_EQ(planned.status, 0);

    int changes = 0;
    std::vector<std::string> unplanned;
    for (std::string line : planned.transcript) {
      if (line.starts_with(R"({"ev":"change")")) {
        ++changes;
        // Taking the mark off turns a planned line such as {"ev":"change",...,"planned":true} into
        // {"ev":"change",...}, the form a real run writes.
        const std::string mark = R"(,"planned":true})";
        EXPECT_TRUE(line.ends_with(mark)) << line;
        if (line.ends_with(mark)) line.replace(line.size() - mark.size(), mark.size(), "}");
      }
      // The summary of the planned changes is the real run's, and says so.
      if (line.starts_with(R"({"ev":"summary")") && line.ends_with(R"(,"planned":true})"))
        line.replace(line.size() - 5, 4, "false");
      // All lines are kept, altered or not, so the comparison covers their order and the messages
      // between the changes as well.
      unplanned.push_back(line);
    }
    EXPECT_GT(changes, 10);
    EXPECT_EQ(unplanned, done.transcript) << "the same messages, statuses and changes";
  }
}


// A platform that lists its names from the last to the first.
struct ReversedListings final : FileSystemWrapper {
  using FileSystemWrapper::FileSystemWrapper;
  // The folder's own "." stays in front and only the names after it are turned round; an empty
  // list is left alone.
  Err list(std::string_view directory, unsigned mask, std::vector<std::string>& names) override {
    Err e = FileSystemWrapper::list(directory, mask, names);
    const bool dot = !names.empty() && names.front() == ".";
    std::reverse(names.begin() + (dot ? 1 : 0), names.end());
    return e;
  }
  // The arguments are swapped so that this comparison tells the same order as the reversed list.
  bool listsBefore(std::string_view a, std::string_view b) override { return FileSystemWrapper::listsBefore(b, a); }
};

// The host would list A.TXT, NEW.TXT, RO.TXT, SUB, b.txt, capitals first. Reversed and without the
// removed A.TXT, the planned NEW.TXT must come last, at its place in the target's order and not in
// the host's.
TEST(DryRunListings, ComeInTheOrderOfTheTarget) {
  test::MachineDir machine;
  machine.writeFile("C:\\D\\A.TXT", "a");
  machine.writeFile("C:\\D\\b.txt", "bb");
  machine.writeFile("C:\\D\\RO.TXT", "ro", test::FileSetup{kAttrReadOnly});
  machine.writeFile("C:\\D\\SUB\\C.TXT", "c");
  HostFileSystem host{machine.config()};
  RealClock clock;
  ReversedListings reversed(host);
  DryRunFiles over(reversed, clock);
  ASSERT_EQ(over.writeAll("C:\\D\\NEW.TXT", "n"), kNoError);
  ASSERT_EQ(over.remove("C:\\D\\A.TXT"), kNoError);
  std::vector<std::string> names;
  EXPECT_EQ(over.list("C:\\D", kMaskEverything, names), kNoError);
  EXPECT_EQ(names, (std::vector<std::string>{".", "b.txt", "SUB", "RO.TXT", "NEW.TXT"}));
  std::string first;
  // A path that ends in a backslash asks for the folder's first file, which must agree with the
  // list above.
  EXPECT_EQ(over.find("C:\\D\\", kMaskFiles, first), kNoError);
  EXPECT_EQ(first, "b.txt");
}

}  // namespace
}  // namespace removecb::testing
