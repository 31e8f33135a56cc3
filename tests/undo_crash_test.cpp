// A run that keeps what it changes, killed with SIGKILL before a change of a
// file (the machine's or the archive's own), and then restored, leaves the
// machine as it was before the run, at every kill point of a whole run: each
// change of the machine directory and each write of the archive's own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/child_process.h"
#include "support/disk_snapshot.h"
#include "support/hostile_runs.h"
#include "support/kill_points.h"
#include "support/undo_runs.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;
using machine::WindowsRelease;

constexpr int kShards = 12;

// A whole run keeping what it changes in archive, killed before the change
// numbered killAt (never for 0); returns its status. Its changes, one a
// line ("number op path"), go to log.
int RunKeepingKilledAt(const Sandbox& box, const fs::path& archive, long killAt, const fs::path& log) {
  const fs::path answers = box.scratch() / "answers";
  std::ofstream(answers) << kAllYes;
  fs::remove(log);
  test::ChildProcess child({REMOVECB_BINARY, "--machine", box.machine().dir().string(), "--answers",
                            answers.string(), "--clock", "instant", "--keep-removed", archive.string()},
                           KillPointsEnvironment(killAt, log));
  std::optional<int> status = child.wait(std::chrono::seconds(60));
  return status ? *status : -1;
}

long ChangesOfAWholeRun(WindowsRelease release) {
  static std::map<WindowsRelease, long> counted;
  if (auto known = counted.find(release); known != counted.end()) return known->second;
  Sandbox box({.windows = release});
  const fs::path log = box.scratch() / "changes";
  EXPECT_EQ(RunKeepingKilledAt(box, box.scratch() / "undo.zip", 0, log), 0);
  std::ifstream in(log);
  long total = 0;
  for (std::string line; std::getline(in, line);) ++total;
  return counted[release] = total;
}

class UndoCrash : public ::testing::TestWithParam<KillShard> {};

TEST_P(UndoCrash, AKilledRunRestoredLeavesTheMachineAsBeforeTheRun) {
  const KillShard& shard = GetParam();
  const long total = ChangesOfAWholeRun(shard.release);
  ASSERT_GT(total, 0);
  int kills = 0;
  for (long killAt = shard.shard + 1; killAt <= total; killAt += kShards) {
    SCOPED_TRACE("killed before change " + std::to_string(killAt) + " of " + std::to_string(total));
    Sandbox box({.windows = shard.release});
    test::TimesToWholeSeconds(box.machine().dir());
    const auto before = test::DiskSnapshot(box.machine().dir());
    const fs::path archive = box.scratch() / "undo.zip";
    EXPECT_EQ(RunKeepingKilledAt(box, archive, killAt, box.scratch() / "changes"), kKilledStatus);
    ++kills;
    const test::CommandResult restore = test::RunRestore(box.machine().dir(), archive);
    // Killed before the archive's first commit, there is no archive to
    // restore, and nothing of the machine had changed.
    EXPECT_TRUE(restore.status == 0 || (restore.status == 2 && killAt < total / 10)) << restore.errors;
    for (const std::string& d : test::Differences(before, test::DiskSnapshot(box.machine().dir())))
      ADD_FAILURE() << "differs from before the run: " << d;
  }
  std::printf("undo crash test %s: %d kill points of %ld changes restored\n", KillShardName({shard, 0}).c_str(), kills,
              total);
}

INSTANTIATE_TEST_SUITE_P(EveryChange, UndoCrash, ::testing::ValuesIn(KillShards(kShards)), KillShardName);

}  // namespace
}  // namespace removecb::testing
