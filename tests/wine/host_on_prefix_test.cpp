// removecb (the Linux build) given a Wine prefix as its machine directory:
// refused while the prefix's wineserver runs, and on a prefix where Cram-Box
// was installed as under Windows 95, the whole uninstall: files, WIN.INI,
// the group's Start Menu folder and the .zip keys in system.reg.
#include <gtest/gtest.h>

#include "support/removecb_command.h"
#include "support/scenario.h"
#include "wine/cram_box_in_prefix.h"
#include "wine/drive_tree.h"
#include "wine/product_keys.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

namespace fs = std::filesystem;
using machine::WindowsRelease;
using testing::Scenario;

// The prefix's files and folders, the registry files and dosdevices among them.
DriveTree TreeOfPrefix(const WinePrefix& prefix) { return TreeOfDrive(prefix.driveC().parent_path()); }

// The prefix's server runs from the constructor on: it owns system.reg and
// user.reg. Its lock is found in the temporary directory it was started
// with, and a server started with another is found all the same.
TEST(HostOnPrefix, RefusedWhileTheWineserverRuns) {
  Scenario machine({.windows = WindowsRelease::Windows95});
  WinePrefix prefix(WindowsVersion::Win95, false);
  const fs::path root = prefix.driveC().parent_path();
  const DriveTree before = TreeOfPrefix(prefix);
  for (const std::string& temporary : {prefix.work().string(), std::string("/nonexistent")}) {
    SCOPED_TRACE(temporary);
    const test::CommandResult result =
        test::RunWithin({REMOVECB_BINARY, "--machine", root.string(), "--unattended", "--ui", "console"},
                        std::chrono::seconds(60), {"TMPDIR=" + temporary});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.errors.find("wineserver -k"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find(root.string()), std::string::npos) << result.errors;
    // Nothing changed, nothing made: not even the lock of the machine.
    EXPECT_EQ(TreeOfPrefix(prefix), before);
  }
}

TEST(HostOnPrefix, UninstallsCramBoxInstalledUnderWindows95) {
  Scenario machine({.windows = WindowsRelease::Windows95});
  const machine::MachineLayout& layout = machine.layout();
  WinePrefix prefix(WindowsVersion::Win95, true);
  InstallCramBox(prefix, machine, {.userExe = "user_exe_400"});
  ASSERT_TRUE(fs::exists(GroupFolder(prefix)));
  ASSERT_FALSE(prefix.classesKeys(".zip").empty());
  prefix.stopServer();

  const fs::path transcript = prefix.work() / "transcript.jsonl";
  const test::CommandResult result =
      test::RunRemovecb(prefix.driveC().parent_path(), testing::kAllYes, {"--transcript", transcript.string()});
  EXPECT_EQ(result.status, 0) << result.errors << FileText(transcript);
  for (const std::string& path : layout.productPaths()) {
    if (path.rfind(layout.installDir(), 0) == 0) {
      EXPECT_FALSE(fs::exists(PrefixPath(prefix, path))) << path;
    }
  }
  EXPECT_FALSE(fs::exists(GroupFolder(prefix)));
  EXPECT_TRUE(fs::exists(prefix.programsFolder()));
  // WIN.INI and the keys, as Wine reads them back, as on the machine
  // directory of the same installation.
  const testing::RunResult linux = machine.run(testing::kAllYes);
  EXPECT_EQ(ExitStatus(linux.end.outcome), 0);
  EXPECT_EQ(FileText(PrefixPath(prefix, "C:\\windows\\win.ini")), machine.read(layout.winIni()));
  EXPECT_EQ(ProductKeys(prefix), ProductKeys(machine));
}

}  // namespace
}  // namespace removecb::wine
