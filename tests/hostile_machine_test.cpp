// Machines that a hostile world leaves: files of the machine directory that
// are links or FIFOs, files that other programs hold or change, names taken
// under the program's feet.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

}  // namespace
}  // namespace removecb::testing
