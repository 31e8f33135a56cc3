// Machines that a hostile world leaves: files of the machine directory that
// are links or FIFOs, files that other programs hold or change, names taken
// under the program's feet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "host/machine_lock.h"
#include "support/lock_holder.h"
#include "support/removecb_command.h"
#include "support/scenario.h"

namespace removecb::testing {
namespace {

using machine::MachineOptions;
using machine::WindowsRelease;

// The database is read only when a step needs it, and never waited on: a
// FIFO in its place hangs neither a Windows 3.1 run, which never needs it,
// nor a Windows 95 run, which finds it unreadable.
TEST(HostileMachine, AFifoAsTheDatabaseHangsNoRun) {
  struct Row {
    WindowsRelease windows;
    std::string answers;
  };
  const Row rows[] = {
      {WindowsRelease::Windows31, kAllYes},
      {WindowsRelease::Windows95, kToBackup + "OK    # Failed to remove Cram-Box from register.\nOK\n"},
  };
  for (const Row& row : rows) {
    Scenario s(MachineOptions{.windows = row.windows});
    std::filesystem::remove(s.dir() / "registry.reg");
    ASSERT_EQ(mkfifo((s.dir() / "registry.reg").c_str(), 0600), 0);
    test::CommandResult result = test::RunRemovecb(s.dir(), row.answers);
    EXPECT_EQ(result.status, 0) << result.errors;
    EXPECT_FALSE(s.exists(s.layout().descriptor()));
  }
}

// A WIN.INI that another program holds is read as on Windows: start-up finds
// the product and the backup is made, and only rewriting the file fails.
TEST(HostileMachine, AWinIniInUseIsReadButNotRewritten) {
  Scenario s;
  const std::string before = s.read(s.layout().winIni());
  test::LockHolder holder(s.host(s.layout().winIni()), test::LockHolder::kFlock);
  ASSERT_TRUE(holder.locked());
  RunResult r = s.run(kToBackup + "OK    # the removal failed\n");
  EXPECT_EQ(r.end.outcome, Outcome::Failed);
  EXPECT_EQ(r.messages().back(),
            "48|Uninstall Failed!\nError while removing Cram-Box from Win.ini.\nWin.ini was backed up as "
            "c:\\windows\\wininiCb.001");
  EXPECT_EQ(s.read("C:\\WINDOWS\\wininiCb.001"), before);
  EXPECT_EQ(s.read(s.layout().winIni()), before);
}

// A second removecb on a machine directory in use refuses before it reads or
// changes anything of the machine; a lock file that a killed run left
// behind stops no one, and a run takes its lock file away when it ends.
TEST(HostileMachine, OneUninstallerAtATimeOnAMachine) {
  Scenario s;
  const std::filesystem::path lockFile = s.dir() / "removecb.lock";
  {
    MachineLock held;
    std::string problem;
    ASSERT_TRUE(held.acquire(s.dir(), problem)) << problem;
    test::CommandResult second = test::RunRemovecb(s.dir(), kAllYes);
    EXPECT_EQ(second.status, 2);
    EXPECT_NE(second.errors.find("is in use by another removecb"), std::string::npos) << second.errors;
    EXPECT_TRUE(s.exists(s.layout().descriptor()));
  }
  EXPECT_FALSE(std::filesystem::exists(lockFile));

  std::ofstream(lockFile) << "";
  test::CommandResult after = test::RunRemovecb(s.dir(), kAllYes);
  EXPECT_EQ(after.status, 0) << after.errors;
  EXPECT_FALSE(std::filesystem::exists(lockFile));
}

TEST(HostileMachine, ALinkAsTheLockFileIsRefused) {
  Scenario s;
  const std::filesystem::path target = s.dir() / "elsewhere";
  std::filesystem::create_symlink(target, s.dir() / "removecb.lock");
  test::CommandResult r = test::RunRemovecb(s.dir(), kAllYes);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.errors.find("symbolic link"), std::string::npos) << r.errors;
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(s.exists(s.layout().descriptor()));
}

}  // namespace
}  // namespace removecb::testing
