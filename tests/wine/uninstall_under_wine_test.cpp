// The whole uninstall by removecb.exe under Wine, held against the Linux
// build's run on the equivalent machine directory: the same messages in the
// same order, the same exit status, WIN.INI and its backup byte for byte,
// the same registry keys, and the same changes on drive C:.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "support/lock_holder.h"
#include "support/scenario.h"
#include "support/window_driver.h"
#include "wine/cram_box_in_prefix.h"
#include "wine/drive_tree.h"
#include "wine/product_keys.h"
#include "wine/wine_prefix.h"
#include "wrappers/transcript_journal.h"

namespace removecb::wine {
namespace {

namespace fs = std::filesystem;
using machine::WindowsRelease;
using testing::RunResult;
using testing::Scenario;
using namespace std::chrono_literals;

std::vector<std::string> MessageLines(const RunResult& r) {
  std::vector<std::string> lines;
  for (const Event& e : r.ofKind("msgbox")) lines.push_back(JsonObject(e));
  return lines;
}

// Program Manager's files on the Linux machine, which Wine's shell keeps
// elsewhere (the group's folder, compared on its own).
std::set<std::string> ProgramManagers(const machine::MachineLayout& layout) {
  auto relative = [](std::string path) {
    std::string text = path.substr(3);
    for (char& c : text) c = c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!text.empty() && text.back() == '/') text.pop_back();
    return text;
  };
  return {relative(layout.progmanIni()), relative(layout.group()), relative(layout.programsFolder())};
}

struct WineCase {
  const char* name;
  WindowsRelease release;  // of the machine the product is installed from
  WindowsVersion version;  // Wine's Windows version
  std::string userExe;     // the stand-in for user.exe, or none
  std::string answers;
  // The Linux machine's part: edits of the equivalent machine directory.
  std::function<void(Scenario&)> linuxMachine = {};
  bool install = true;
  bool display = true;  // removecb.exe runs with an X display
  // A product file that another program holds open during both runs: shared
  // for reading (held by a lock on Linux), or exclusively (the Linux build
  // meets it as faults that refuse opening and deleting it).
  std::string heldFile = {};
  bool heldExclusively = false;
  // What the Linux machine shows in place of a Wine message ("from|to").
  std::pair<std::string, std::string> linuxText = {};
  bool dryRun = false;
};

void PrintTo(const WineCase& c, std::ostream* out) { *out << c.name; }

// Holds a file of the prefix open from another Wine process until it goes.
class HeldByWine {
 public:
  HeldByWine(WinePrefix& prefix, const std::string& windowsPath, bool exclusively)
      : release_(prefix.work() / "release") {
    const fs::path ready = prefix.work() / "held.out";
    holder_ = prefix.start({WindowsProgram("hold_file").string(), exclusively ? "exclusive" : "read", windowsPath,
                            WinePrefix::windowsPath(release_)},
                           ready);
    for (auto deadline = std::chrono::steady_clock::now() + 30s; FileText(ready).find("held") == std::string::npos;) {
      if (std::chrono::steady_clock::now() > deadline || !holder_->running())
        throw std::runtime_error("the file could not be held: " + windowsPath);
      std::this_thread::sleep_for(20ms);
    }
  }
  ~HeldByWine() {
    std::ofstream(release_).put('x');
    holder_->wait(10s);
  }

 private:
  fs::path release_;
  std::unique_ptr<test::ChildProcess> holder_;
};

class UninstallUnderWine : public ::testing::TestWithParam<WineCase> {};

TEST_P(UninstallUnderWine, EndsAsTheLinuxBuildOnTheSameMachine) {
  const WineCase& c = GetParam();
  Scenario machine({.windows = c.release});
  const machine::MachineLayout& layout = machine.layout();

  WinePrefix prefix(c.version, true);
  if (c.install) InstallCramBox(prefix, machine, {.userExe = c.userExe});
  if (c.linuxMachine) c.linuxMachine(machine);
  const fs::path winIni = PrefixPath(prefix, "C:\\windows\\win.ini");
  const std::string winIniBefore = FileText(winIni);
  const fs::path group = GroupFolder(prefix);
  const bool groupBefore = fs::exists(group);
  const std::vector<std::string> keysBefore = ProductKeys(prefix);

  // The Linux build on the machine directory.
  const DriveTree linuxBefore = TreeOfDrive(machine.dir() / "drive_c");
  RunResult linux;
  {
    std::optional<test::LockHolder> lock;
    std::vector<FaultRule> faults;
    if (!c.heldFile.empty() && !c.heldExclusively) lock.emplace(machine.host(c.heldFile), test::LockHolder::kFlock);
    if (c.heldExclusively)
      for (const char* operation : {"openForReading", "remove"}) faults.push_back({operation, c.heldFile, kPermissionDenied});
    linux = machine.run(c.answers, std::move(faults), true, c.dryRun);
  }
  const TreeChanges linuxChanges = Without(ChangesBetween(linuxBefore, TreeOfDrive(machine.dir() / "drive_c")),
                                           ProgramManagers(layout));

  // removecb.exe under Wine.
  if (!c.display) prefix.stopServer();
  const DriveTree wineBefore = TreeOfDrive(prefix.driveC());
  const fs::path answers = prefix.work() / "answers.txt", transcript = prefix.work() / "transcript.jsonl";
  std::ofstream(answers, std::ios::binary) << c.answers;
  int status = -1;
  {
    std::optional<HeldByWine> held;
    if (!c.heldFile.empty()) held.emplace(prefix, c.heldFile, c.heldExclusively);
    std::vector<std::string> command{WindowsProgram("removecb").string(), "--answers", WinePrefix::windowsPath(answers),
                                     "--transcript", WinePrefix::windowsPath(transcript), "--clock", "instant"};
    if (c.dryRun) command.emplace_back("--dry-run");
    status = prefix.run(command, nullptr, c.display);
  }
  const std::string groupPrefix = fs::relative(group, prefix.driveC()).string();
  TreeChanges wineChanges = ChangesBetween(wineBefore, TreeOfDrive(prefix.driveC()));

  // The same messages in the same order, and the same end.
  std::vector<std::string> expected = MessageLines(linux);
  if (!c.linuxText.first.empty())
    for (std::string& line : expected)
      if (auto at = line.find(c.linuxText.second); at != std::string::npos)
        line.replace(at, c.linuxText.second.size(), c.linuxText.first);
  EXPECT_EQ(test::TranscriptLines(transcript, "msgbox"), expected);
  EXPECT_EQ(status, ExitStatus(linux.end.outcome)) << FileText(transcript);
  EXPECT_TRUE(linux.unused.empty());

  // WIN.INI and its backup byte for byte; Wine's own WIN.INI untouched.
  EXPECT_EQ(FileText(winIni), c.install ? machine.read(layout.winIni()) : winIniBefore);
  const fs::path backup = PrefixPath(prefix, "C:\\windows\\wininiCb.001");
  EXPECT_EQ(fs::exists(backup), machine.exists("C:\\WINDOWS\\wininiCb.001"));
  if (fs::exists(backup)) {
    EXPECT_EQ(FileText(backup), machine.read("C:\\WINDOWS\\wininiCb.001"));
  }

  // The registry as the Linux build left its own; untouched where that was.
  EXPECT_EQ(ProductKeys(prefix), c.install ? ProductKeys(machine) : keysBefore);

  // The group went where the Linux build's went; nothing else changed.
  EXPECT_EQ(fs::exists(group), groupBefore && machine.exists(layout.group()));
  std::string wineGroup = groupPrefix;
  for (char& ch : wineGroup) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(Without(wineChanges, {wineGroup}), linuxChanges) << "under Wine:\n"
                                                              << Describe(wineChanges) << "on Linux:\n"
                                                              << Describe(linuxChanges);
}

const std::string kFullRun = testing::kAllYes;

INSTANTIATE_TEST_SUITE_P(
    Machines, UninstallUnderWine,
    ::testing::Values(
        WineCase{"Windows31", WindowsRelease::Windows31, WindowsVersion::Win31, "user_exe_310", kFullRun},
        WineCase{"Windows95", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400", kFullRun},
        // Windows NT refuses to delete a key with subkeys: the tree goes all the same.
        WineCase{"DefaultVersion", WindowsRelease::Windows95, WindowsVersion::Default, "user_exe_400", kFullRun},
        // A 64-bit Windows has no user.exe: its error, then the version 16-bit
        // programs are told, 3.95. The Linux machine lacks its version library.
        WineCase{"DefaultWithoutUserExe", WindowsRelease::Windows95, WindowsVersion::Default, "",
                 "OK  # the missing user.exe\n" + kFullRun,
                 [](Scenario& s) { s.editMachineIni("UserExeVersion=4.00", "UserExeVersion="); }, true, true, "",
                 false, {"File not found", "Error in loading DLL"}},
        WineCase{"NoAtTheConfirmation", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400",
                 "click Removec1.Command2\n"},
        WineCase{"ProductNotInstalled", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400",
                 "OK  # Unable to uninstall Cram-Box.\n",
                 [](Scenario& s) { s.edit("C:\\WINDOWS\\WIN.INI", "[Cram-Box]\r\nVersion=2.2\r\n", ""); }, false},
        // Another program reads CRAM-BOX.INI: it cannot be deleted, and stays.
        WineCase{"FileHeldForReading", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400",
                 testing::kToBackup +
                     "OK      # the file not removed\n"
                     "OK      # completed\n",
                 {}, true, true, "C:\\WINDOWS\\CRAM-BOX.INI"},
        // Another program has CRAM-BOX.INI to itself: Retry finds it still in
        // use, Ignore goes on.
        WineCase{"FileHeldExclusively", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400",
                 testing::kToBackup +
                     "OK      # the file not removed\n"
                     "Retry\n"
                     "OK      # the file not removed again\n"
                     "Ignore\n"
                     "OK      # completed\n",
                 {}, true, true, "C:\\WINDOWS\\CRAM-BOX.INI", true},
        // Without an X display Wine's shell does not answer the PROGMAN
        // conversation; the Linux machine's Program Manager is not running.
        WineCase{"ProgramManagerNotAnswering", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400",
                 kFullRun, [](Scenario& s) { s.editMachineIni("Running=yes", "Running=no"); }, true, false},
        // Everything planned, nothing changed, on either machine.
        WineCase{"DryRun", WindowsRelease::Windows95, WindowsVersion::Win95, "user_exe_400", kFullRun, {}, true, true,
                 "", false, {}, true}),
    [](const ::testing::TestParamInfo<WineCase>& param) { return param.param.name; });

}  // namespace
}  // namespace removecb::wine
