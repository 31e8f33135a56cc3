// A run that keeps what it changes can be undone: the restore gives the
// machine back entry for entry (content, attributes, times, folders), refuses
// what the user changed since, and an archive that cannot be written stops
// the run before the change it was to keep.
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "archive/zip_archive.h"
#include "common/ansi.h"
#include "support/child_process.h"
#include "support/disk_snapshot.h"
#include "support/hostile_runs.h"
#include "support/scenario.h"
#include "support/undo_runs.h"
#include "wrappers/undo_archive.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using machine::MachineOptions;
using machine::WindowsRelease;
using test::DiskSnapshot;
using test::TempPath;

constexpr int kRefusedStatus = 8;

std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A made machine whose times are whole seconds, with its tree before any run.
struct Machine {
  explicit Machine(MachineOptions options = {}) : scenario(options) {
    test::TimesToWholeSeconds(scenario.dir());
    before = DiskSnapshot(scenario.dir());
  }
  const fs::path& dir() const { return scenario.dir(); }
  std::vector<std::string> changedSinceBefore() const { return test::Differences(before, DiskSnapshot(dir())); }

  Scenario scenario;
  std::map<std::string, std::string> before;
};

class UndoOnEachRelease : public ::testing::TestWithParam<WindowsRelease> {};

TEST_P(UndoOnEachRelease, ARestoreGivesTheMachineBackAsItWasAndItUninstallsAgain) {
  Machine m({.windows = GetParam()});
  TempPath archive("removecb-undo");
  const test::CommandResult run = test::RunKeeping(m.dir(), archive.path());
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_THAT(m.changedSinceBefore(), Not(IsEmpty()));

  // Any ZIP tool opens it, and it holds what the run rewrote as it was.
  const std::string tested = test::OutputOf({"unzip", "-t", archive.string()});
  EXPECT_THAT(tested, HasSubstr("No errors detected")) << tested;
  const std::string listed = test::OutputOf({"zipinfo", "-1", archive.string()});
  EXPECT_THAT(listed, HasSubstr("manifest.json"));
  EXPECT_THAT(listed, HasSubstr("files/C/WINDOWS/WIN.INI"));

  const test::CommandResult restore = test::RunRestore(m.dir(), archive.path());
  EXPECT_EQ(restore.status, 0) << restore.errors;
  EXPECT_THAT(m.changedSinceBefore(), IsEmpty());

  const test::CommandResult again = test::RunRemovecb(m.dir(), kAllYes);
  EXPECT_EQ(again.status, 0) << again.errors;
}

std::string ReleaseName(const ::testing::TestParamInfo<WindowsRelease>& release) {
  return release.param == WindowsRelease::Windows95 ? "Windows95" : "Windows31";
}

INSTANTIATE_TEST_SUITE_P(Releases, UndoOnEachRelease,
                         ::testing::Values(WindowsRelease::Windows31, WindowsRelease::Windows95), ReleaseName);

TEST(Undo, AFileTheUserChangedSinceTheRunIsRefusedAndNamedAndForcePutsItBack) {
  Machine m;
  TempPath archive("removecb-undo");
  ASSERT_EQ(test::RunKeeping(m.dir(), archive.path()).status, 0);
  const std::string winIni = m.scenario.layout().winIni();
  m.scenario.write(winIni, "[windows]\r\nload=users-own.exe\r\n");

  const test::CommandResult refused = test::RunRestore(m.dir(), archive.path());
  EXPECT_EQ(refused.status, kRefusedStatus);
  EXPECT_THAT(refused.errors, HasSubstr("changed since the run: C:\\WINDOWS\\WIN.INI"));
  EXPECT_THAT(m.changedSinceBefore(), ElementsAre("drive_c/WINDOWS/WIN.INI")) << "all else is back";
  EXPECT_EQ(m.scenario.read(winIni), "[windows]\r\nload=users-own.exe\r\n");

  const test::CommandResult forced = test::RunRestore(m.dir(), archive.path(), {"--force"});
  EXPECT_EQ(forced.status, 0) << forced.errors;
  EXPECT_THAT(m.changedSinceBefore(), IsEmpty());
}

// What cannot be read is no change of the user's: the reason said is its own.
TEST(Undo, APathThatCannotBeReadIsRefusedForWhatItIs) {
  Machine m({.windows = WindowsRelease::Windows95});
  TempPath archive("removecb-undo");
  ASSERT_EQ(test::RunKeeping(m.dir(), archive.path()).status, 0);
  const std::filesystem::path database = m.dir() / "registry.reg";
  std::filesystem::remove(database);
  ASSERT_EQ(mkfifo(database.c_str(), 0644), 0);

  const test::CommandResult refused = test::RunRestore(m.dir(), archive.path());
  EXPECT_EQ(refused.status, kRefusedStatus);
  EXPECT_THAT(refused.errors, HasSubstr("not restored, not a regular file: " + database.string()));
  EXPECT_THAT(refused.errors, Not(HasSubstr("changed since the run")));
}

TEST(Undo, ADryRunOfARestorePlansEachChangeAndMakesNone) {
  Machine m({.windows = WindowsRelease::Windows95});
  TempPath archive("removecb-undo"), transcript("removecb-transcript");
  ASSERT_EQ(test::RunKeeping(m.dir(), archive.path()).status, 0);
  const auto afterRun = DiskSnapshot(m.dir());

  const test::CommandResult planned =
      test::RunRestore(m.dir(), archive.path(), {"--dry-run", "--transcript", transcript.string()});
  EXPECT_EQ(planned.status, 0) << planned.errors;
  EXPECT_THAT(test::Differences(afterRun, DiskSnapshot(m.dir())), IsEmpty());
  const std::string events = Read(transcript.path());
  EXPECT_THAT(events, HasSubstr(R"("op":"mkdir")"));
  EXPECT_THAT(events, HasSubstr(R"("planned":true)"));
  EXPECT_THAT(events, HasSubstr(R"("outcome":"restored")"));
}

// Each start that could lose the way back, refused before anything changes.
TEST(Undo, StartsThatWouldLoseTheWayBackAreRefusedAndChangeNothing) {
  Machine m;
  TempPath archive("removecb-undo"), taken("removecb-taken"), damaged("removecb-damaged");
  std::ofstream(taken.path()) << "someone's file";
  {
    std::string problem;
    auto zip = ZipArchive::create(damaged.path(), problem);
    const ZipMember broken{.name = "manifest.json", .content = "{\"changes\": 7", .time = {1996, 1, 16, 2, 22, 0}};
    ASSERT_TRUE(zip && zip->put(broken, problem) && zip->commit(problem)) << problem;
  }
  const std::string inside = (m.dir() / "undo.zip").string();
  const struct {
    std::vector<std::string> args;
    std::string says;
    const TempPath* restore = nullptr;  // a restore of this archive, with args
  } cases[] = {
      {{"--keep-removed", archive.string(), "--dry-run"}, "a dry run changes nothing"},
      {{"--keep-removed", inside}, "inside the machine directory"},
      {{"--keep-removed", taken.string()}, "exists already"},
      {{"--force"}, "--force goes with --restore"},
      {{}, "no archive to restore", &taken},
      {{}, "manifest.json cannot be read", &damaged},
      {{"--keep-removed", inside}, "takes no --keep-removed", &archive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.says);
    const test::CommandResult r = c.restore ? test::RunRestore(m.dir(), c.restore->path(), c.args)
                                            : test::RunRemovecb(m.dir(), kAllYes, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_THAT(r.errors, HasSubstr(c.says));
    EXPECT_THAT(m.changedSinceBefore(), IsEmpty());
    EXPECT_FALSE(fs::exists(archive.path()));
    EXPECT_EQ(Read(taken.path()), "someone's file");
  }
  // What an interrupted run did first is in no archive.
  std::ofstream(m.dir() / "removecb-run.journal") << "an interrupted run's record";
  const test::CommandResult r = test::RunRemovecb(m.dir(), kAllYes, {"--keep-removed", archive.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.errors, HasSubstr("an interrupted uninstall waits to be finished"));
  EXPECT_FALSE(fs::exists(archive.path()));
}

// Keeps nothing: refuses every change from its nth on, and notes what it
// was told of before that.
class FailingArchive final : public UndoArchive {
 public:
  explicit FailingArchive(int failAt) : failAt_(failAt) {}
  bool before(const UndoChange& change, std::string& problem) override {
    if (++calls_ >= failAt_) {
      problem = "No space left on device";
      return false;
    }
    note(change);
    return true;
  }
  bool after(const UndoChange& change, std::string& problem) override {
    if (calls_ >= failAt_) return false;
    note(change);
    (void)problem;
    return true;
  }
  std::string name() const override { return "failing.zip"; }
  // The Windows paths, upper-cased, that it was told of in time.
  const std::set<std::string>& kept() const { return kept_; }
  bool registryKept() const { return registry_; }
  int calls() const { return calls_; }

 private:
  void note(const UndoChange& change) {
    for (const TouchedPath& p : change.paths) kept_.insert(ToAnsiUpper(p.path));
    for (const TouchedFolder& f : change.folders) kept_.insert(ToAnsiUpper(f.path));
    registry_ = registry_ || change.registry;
  }
  int failAt_;
  int calls_ = 0;
  std::set<std::string> kept_;
  bool registry_ = false;
};

// "drive_c/WINDOWS/WIN.INI" as the machine names it: "C:\WINDOWS\WIN.INI".
std::string WindowsPathOf(const std::string& treeName) {
  std::string path = ToAnsiUpper(treeName.substr(6, 1)) + ":\\" + treeName.substr(std::min<size_t>(8, treeName.size()));
  for (char& c : path)
    if (c == '/') c = '\\';
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return ToAnsiUpper(path);
}

TEST(Undo, AnArchiveThatFailsStopsTheRunBeforeTheChangeItWasToKeep) {
  for (const WindowsRelease release : {WindowsRelease::Windows31, WindowsRelease::Windows95}) {
    // The first change, one in the files' midst, and the group's or registry's.
    for (int failAt : {1, 8, 30}) {
      SCOPED_TRACE("failing from call " + std::to_string(failAt));
      Sandbox box({.windows = release});
      const auto before = DiskSnapshot(box.machine().dir());
      FailingArchive archive(failAt);
      // Ignore to every error: the run goes on as far as it can.
      const RunResult r = box.machine().run(RunSetup{.answers = "click Removec1.Command1\n",
                                                     .answerBoxes = AnswerEverything(kIdIgnore),
                                                     .keep = &archive});
      ASSERT_GE(archive.calls(), failAt) << "the run came to the failing call";
      EXPECT_THAT(r.ofKind("not-kept"), Not(IsEmpty()));
      for (const std::string& changed : test::Differences(before, DiskSnapshot(box.machine().dir()))) {
        const std::string name = changed.substr(0, changed.find(' '));
        if (name == "removecb-run.journal") continue;  // the run's own record
        if (name == "registry.reg") {
          EXPECT_TRUE(archive.registryKept()) << "the database changed unkept";
          continue;
        }
        EXPECT_TRUE(archive.kept().count(WindowsPathOf(name))) << name << " changed unkept";
      }
      // Nothing is reported done once the archive failed.
      bool failed = false;
      for (const Event& e : r.events) {
        failed = failed || e.kind == "not-kept";
        if (failed) {
          EXPECT_NE(e.kind, "change") << e.text("op") << " " << e.text("path");
        }
      }
    }
  }
}

}  // namespace
}  // namespace removecb::testing
