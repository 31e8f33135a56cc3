// One Wine prefix with Cram-Box installed as a new user installs it, copied
// twice: the Linux build uninstalls from one copy given as its machine
// directory, removecb.exe under Wine from the other, both from the same
// response file. They must show the same messages and events in the same
// order, end with the same status, and leave drive C:, WIN.INI, the group's
// folder and the registry alike. And the Linux build keeps off a prefix that
// a wineserver owns.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "support/disk_snapshot.h"
#include "support/removecb_command.h"
#include "support/scenario.h"
#include "support/window_driver.h"
#include "wine/cram_box_in_prefix.h"
#include "wine/drive_tree.h"
#include "wine/product_keys.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

namespace fs = std::filesystem;
using machine::WindowsRelease;
using testing::Scenario;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

// What a build showed on its copy, how it ended, and its copy's drive C:
// with the span of the run.
struct BuildRun {
  std::vector<std::string> messages;
  // Every event but the changes, whose temporary files each build names in
  // its own way: statuses, DDE commands, windows, the summary.
  std::vector<std::string> events;
  std::optional<int> status;
  DriveAfterRun drive;
  std::string errors;  // the Linux build's standard error
};

void Read(const fs::path& transcript, BuildRun& run) {
  run.messages = test::TranscriptLines(transcript, "msgbox");
  run.events = test::TranscriptLines(transcript, "");
  std::erase_if(run.events, [](const std::string& line) { return line.starts_with("{\"ev\":\"change\""); });
}

// A file time may lag the clock by a tick of the kernel's.
fs::file_time_type Now(std::chrono::seconds shift) { return fs::file_time_type::clock::now() + shift; }

BuildRun RunLinuxBuild(WinePrefix& copy, const fs::path& answers) {
  const fs::path transcript = copy.work() / "linux.jsonl";
  BuildRun run{.drive = {.name = "the Linux build", .drive = copy.driveC()}};
  run.drive.from = Now(-1s);
  const test::CommandResult result =
      test::RunWithin({REMOVECB_BINARY, "--machine", copy.dir().string(), "--answers", answers.string(),
                       "--transcript", transcript.string(), "--clock", "instant"},
                      120s, copy.environment(false));
  run.drive.to = Now(1s);
  run.status = result.status;
  run.errors = result.errors;
  Read(transcript, run);
  return run;
}

BuildRun RunWindowsBuild(WinePrefix& copy, const fs::path& answers) {
  const fs::path transcript = copy.work() / "windows.jsonl";
  copy.startServer();
  BuildRun run{.drive = {.name = "the Windows build", .drive = copy.driveC()}};
  run.drive.from = Now(-1s);
  run.status = copy.run({WindowsProgram("removecb").string(), "--answers", WinePrefix::windowsPath(answers),
                         "--transcript", WinePrefix::windowsPath(transcript), "--clock", "instant"});
  run.drive.to = Now(1s);
  Read(transcript, run);
  return run;
}

// HKEY_CLASSES_ROOT whole, as wine reg export writes it, in lines: UTF-16
// narrowed, any character beyond Latin-1 as '?'.
std::vector<std::string> ExportedClasses(WinePrefix& prefix) {
  const fs::path file = prefix.work() / "classes.reg";
  if (prefix.run({"reg", "export", "HKEY_CLASSES_ROOT", WinePrefix::windowsPath(file), "/y"}, nullptr, false) != 0)
    return {};
  const std::string wide = FileText(file);
  std::vector<std::string> lines(1);
  for (std::size_t i = 2; i + 1 < wide.size(); i += 2) {
    const char c = wide[i + 1] == 0 ? wide[i] : '?';
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back() += c;
  }
  return lines;
}

// The lines of one that the other lacks.
std::vector<std::string> Missing(std::vector<std::string> from, std::vector<std::string> in) {
  std::sort(from.begin(), from.end());
  std::sort(in.begin(), in.end());
  std::vector<std::string> missing;
  std::set_difference(from.begin(), from.end(), in.begin(), in.end(), std::back_inserter(missing));
  return missing;
}

// The missing user.exe's error first; then the whole uninstall.
const std::string kAnswers = "OK  # the missing user.exe\n" + testing::kAllYes;

struct PrefixCase {
  const char* name;
  WindowsRelease release;  // of the machine the product is installed from
  WindowsVersion version;  // the prefix's
  // What the user did to the prefix after installing.
  std::function<void(WinePrefix&)> adjust = {};
};

// winecfg's version for one program, over the prefix's; Wine matches the
// name without regard to case.
void Windows31ForRemovecb(WinePrefix& prefix) {
  EXPECT_EQ(prefix.run({"reg", "add", "HKCU\\Software\\Wine\\AppDefaults\\REMOVECB.EXE", "/v", "Version", "/d", "win31",
                        "/f"},
                       nullptr, false),
            0);
}

void PrintTo(const PrefixCase& c, std::ostream* out) { *out << c.name; }

class PrefixAgainstWindowsBuild : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(PrefixAgainstWindowsBuild, BothBuildsLeaveThePrefixAlike) {
  const PrefixCase& c = GetParam();
  Scenario machine({.windows = c.release});
  std::unique_ptr<WinePrefix> linux, windows;
  DriveTree before;
  {
    WinePrefix installed(c.version, true);
    // No user.exe: a prefix has none.
    InstallCramBox(installed, machine, {});
    if (c.adjust) c.adjust(installed);
    installed.stopServer();
    before = TreeOfDrive(installed.driveC());
    linux = WinePrefix::CopyOf(installed, false);
    windows = WinePrefix::CopyOf(installed, true);
  }
  const fs::path answers = linux->work() / "answers.txt";
  std::ofstream(answers, std::ios::binary) << kAnswers;

  // The Linux build with no wineserver of the prefix; then one for wine reg.
  const BuildRun onLinux = RunLinuxBuild(*linux, answers);
  linux->startServer();
  const BuildRun underWine = RunWindowsBuild(*windows, answers);

  // Not alike by both doing nothing: the Windows build uninstalled.
  EXPECT_EQ(underWine.status, 0);
  EXPECT_FALSE(fs::exists(GroupFolder(*windows)));

  EXPECT_EQ(onLinux.messages, underWine.messages);
  EXPECT_EQ(onLinux.events, underWine.events);
  EXPECT_EQ(onLinux.status, underWine.status) << onLinux.errors;
  EXPECT_EQ(FileText(PrefixPath(*linux, "C:\\windows\\win.ini")),
            FileText(PrefixPath(*windows, "C:\\windows\\win.ini")));
  EXPECT_EQ(fs::exists(GroupFolder(*linux)), fs::exists(GroupFolder(*windows)));
  EXPECT_EQ(ProductKeys(*linux), ProductKeys(*windows));
  // Every other key as it was: the Linux build rewrote system.reg itself.
  const std::vector<std::string> linuxClasses = ExportedClasses(*linux), windowsClasses = ExportedClasses(*windows);
  EXPECT_GT(linuxClasses.size(), 1000u);
  EXPECT_TRUE(linuxClasses == windowsClasses) << "only after the Linux build:\n"
                                              << ::testing::PrintToString(Missing(linuxClasses, windowsClasses))
                                              << "\nonly after the Windows build:\n"
                                              << ::testing::PrintToString(Missing(windowsClasses, linuxClasses));
  EXPECT_THAT(DriveDifferences(before, onLinux.drive, underWine.drive), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, PrefixAgainstWindowsBuild,
    ::testing::Values(PrefixCase{"Windows95", WindowsRelease::Windows95, WindowsVersion::Win95},
                      PrefixCase{"Windows31", WindowsRelease::Windows31, WindowsVersion::Win31},
                      PrefixCase{"DefaultVersion", WindowsRelease::Windows95, WindowsVersion::Default},
                      PrefixCase{"VersionForTheProgram", WindowsRelease::Windows31, WindowsVersion::Win95,
                                 Windows31ForRemovecb}),
    [](const ::testing::TestParamInfo<PrefixCase>& param) { return param.param.name; });

// The paths whose snapshot entries differ.
std::vector<std::string> ChangedPaths(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after) {
  std::vector<std::string> paths;
  for (const auto& [path, entry] : before)
    if (auto now = after.find(path); now == after.end() || now->second != entry) paths.push_back(path);
  for (const auto& [path, entry] : after)
    if (!before.count(path)) paths.push_back(path);
  return paths;
}

// The Linux build started with the server's temporary folder, or with
// another one, as from another shell.
class LinuxBuildOnServedPrefix : public ::testing::TestWithParam<bool> {};

TEST_P(LinuxBuildOnServedPrefix, RefusesAndChangesNothing) {
  const bool serversTemporaryFolder = GetParam();
  Scenario machine({.windows = WindowsRelease::Windows95});
  WinePrefix prefix(WindowsVersion::Win95, false);
  InstallCramBox(prefix, machine, {.group = false});
  // A server with nothing of its own left to write back into the prefix.
  prefix.stopServer();
  prefix.startServer();
  const fs::path answers = prefix.work() / "answers.txt";
  std::ofstream(answers, std::ios::binary) << kAnswers;
  const auto before = test::DiskSnapshot(prefix.dir());

  const std::vector<std::string> environment =
      serversTemporaryFolder ? prefix.environment(false)
                             : std::vector<std::string>{"TMPDIR=" + fs::temp_directory_path().string()};
  const test::CommandResult result = test::RunWithin(
      {REMOVECB_BINARY, "--machine", prefix.dir().string(), "--answers", answers.string(), "--clock", "instant"}, 60s,
      environment);

  EXPECT_EQ(result.status, 2);
  EXPECT_THAT(result.errors, HasSubstr("wineserver"));
  EXPECT_THAT(ChangedPaths(before, test::DiskSnapshot(prefix.dir())), ::testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(TemporaryFolders, LinuxBuildOnServedPrefix, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "TheServers" : "Another";
                         });

}  // namespace
}  // namespace removecb::wine
