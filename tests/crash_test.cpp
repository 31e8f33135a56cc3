// removecb, a real child process, is killed with SIGKILL just before each
// change it makes to a file, in turn, through a whole 3.1 and 95 run: the
// machine stays whole at every kill point, removecb never changed anything
// outside the machine directory, and a second removecb, unattended,
// finishes the uninstall.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "support/child_process.h"
#include "support/hostile_runs.h"
#include "support/kill_points.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;
using machine::MachineOptions;
using machine::WindowsRelease;

constexpr int kShards = 8;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A whole run answered as the user of a made machine answers, killed before
// the change numbered killAt (never for 0); its changes go to log.
int RunKilledAt(const Sandbox& box, long killAt, const fs::path& log) {
  const fs::path answers = box.scratch() / "answers";
  std::ofstream(answers) << kAllYes;
  fs::remove(log);
  test::ChildProcess child({REMOVECB_BINARY, "--machine", box.machine().dir().string(), "--answers",
                            answers.string(), "--clock", "instant"},
                           KillPointsEnvironment(killAt, log));
  std::optional<int> status = child.wait(std::chrono::seconds(60));
  return status ? *status : -1;
}

// removecb again, with no person: it finishes what the killed one began.
int FinishUnattended(const Sandbox& box) {
  test::ChildProcess child({REMOVECB_BINARY, "--machine", box.machine().dir().string(), "--unattended",
                            "--on-error", "abort", "--clock", "instant"});
  std::optional<int> status = child.wait(std::chrono::seconds(60));
  return status ? *status : -1;
}

// Every path a change named lies inside the machine directory.
std::vector<std::string> ChangesOutside(const Sandbox& box, const fs::path& log) {
  const std::string inside = fs::canonical(box.machine().dir()).string() + "/";
  std::vector<std::string> outside;
  for (const std::string& line : Lines(ReadText(log))) {
    std::string paths = line.substr(line.find(' ', line.find(' ') + 1) + 1);
    for (size_t arrow; (arrow = paths.find(" -> ")) != std::string::npos || !paths.empty();) {
      const std::string path = paths.substr(0, arrow);
      if (path.rfind(inside, 0) != 0) outside.push_back(line);
      paths = arrow == std::string::npos ? std::string() : paths.substr(arrow + 4);
    }
  }
  return outside;
}

// The temporary file a kill leaves unknown to the run's record: killed after
// the platform made it and before the record that names it was in place, a
// run cannot know of it. Its path as the tree names it, by the kill point.
std::map<long, std::string> UnrecordedTemporaries(const std::vector<std::string>& changes, const fs::path& machine) {
  const std::string inside = fs::canonical(machine).string() + "/";
  std::map<long, std::string> orphans;
  std::string made;
  for (size_t i = 0; i < changes.size(); ++i) {
    const long next = static_cast<long>(i) + 2;  // the kill point just after this change
    const std::string& line = changes[i];
    const size_t arrow = line.find(" -> ");
    const std::string target = arrow == std::string::npos ? std::string() : line.substr(arrow + 4);
    const std::string name = fs::path(target).filename().string();
    if (name.size() == 10 && name.rfind("CB", 0) == 0 && name.ends_with(".TMP")) made = target.substr(inside.size());
    if (!made.empty()) orphans[next] = made;
    if (name == "removecb-run.journal") {
      orphans.erase(next);
      made.clear();
    }
  }
  return orphans;
}

struct CrashBaseline {
  Baseline machine;
  long changes = 0;  // of a whole run, each a kill point
  std::map<long, std::string> unrecorded;
};

const CrashBaseline& BaselineOf(WindowsRelease release) {
  static std::map<WindowsRelease, CrashBaseline> baselines;
  auto found = baselines.find(release);
  if (found != baselines.end()) return found->second;
  CrashBaseline b{MeasureBaseline({.windows = release}), 0};
  Sandbox box({.windows = release});
  const fs::path log = box.scratch() / "changes";
  EXPECT_EQ(RunKilledAt(box, 0, log), 0);
  EXPECT_TRUE(ChangesOutside(box, log).empty());
  EXPECT_TRUE(Unfinished(box, b.machine).empty());
  const std::vector<std::string> changes = Lines(ReadText(log));
  b.changes = static_cast<long>(changes.size());
  b.unrecorded = UnrecordedTemporaries(changes, box.machine().dir());
  return baselines.emplace(release, std::move(b)).first->second;
}

class Crash : public ::testing::TestWithParam<KillShard> {};

TEST_P(Crash, AKillAtEveryChangeLeavesTheMachineWholeAndASecondRunFinishes) {
  const KillShard& shard = GetParam();
  const MachineOptions options{.windows = shard.release};
  const CrashBaseline& baseline = BaselineOf(shard.release);
  ASSERT_GT(baseline.changes, 0);
  int kills = 0, violations = 0, orphans = 0;
  for (long n = shard.shard + 1; n <= baseline.changes; n += kShards) {
    SCOPED_TRACE("killed before change " + std::to_string(n));
    Sandbox box(options);
    const fs::path log = box.scratch() / "changes";
    std::vector<std::string> found;
    const int status = RunKilledAt(box, n, log);
    ++kills;
    if (status != kKilledStatus) found.push_back("not killed: status " + std::to_string(status));
    for (const std::string& v : Violations(box, baseline.machine)) found.push_back(v);
    for (const std::string& v : ChangesOutside(box, log)) found.push_back("changed outside the machine: " + v);
    std::set<std::string> mayBeLeft;
    if (auto orphan = baseline.unrecorded.find(n); orphan != baseline.unrecorded.end()) mayBeLeft.insert(orphan->second);
    for (const std::string& v : ChangedWithoutRecord(box, baseline.machine, mayBeLeft)) found.push_back(v);
    // Killed after its last change on the drives, the run had done the job:
    // a second one finds nothing installed.
    const bool done = !RecordLeft(box) && box.machine().read(box.machine().layout().winIni()) ==
                                              baseline.machine.finalWinIni;
    const int expected = ExitStatus(done ? Outcome::Refused : Outcome::Completed);
    if (const int second = FinishUnattended(box); second != expected)
      found.push_back("the second run ended with status " + std::to_string(second));
    for (const std::string& v : Violations(box, baseline.machine)) found.push_back("after the second run: " + v);
    for (const std::string& orphan : mayBeLeft) orphans += fs::exists(box.machine().dir() / orphan) ? 1 : 0;
    for (const std::string& v : Unfinished(box, baseline.machine, mayBeLeft))
      found.push_back("after the second run: " + v);
    for (const std::string& v : found) ADD_FAILURE() << v;
    violations += static_cast<int>(found.size());
  }
  std::printf(
      "crash test %s: %d kill points of %ld changes, %d finished by a second run, %d violations, "
      "%d empty temporary files left that no record named\n",
      KillShardName({shard, 0}).c_str(), kills, baseline.changes, kills, violations, orphans);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, Crash, ::testing::ValuesIn(KillShards(kShards)), KillShardName);

}  // namespace
}  // namespace removecb::testing
