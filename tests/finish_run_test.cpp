// The last stretch of whole runs: the registration database, the program
// group, the leftover files, the two directories and the last message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "host/host_platform.h"
#include "host/host_registry.h"
#include "wrappers/registry_wrapper.h"
#include "wrappers/stacked_platform.h"
#include "support/machine_dir.h"
#include "support/scenario.h"

namespace removecb::testing {
namespace {

using machine::MachineOptions;
using machine::WindowsRelease;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Each test builds a machine with Scenario, changes it where the case needs it, then plays a
// script of answers through the run and gets back a RunResult. The checks compare that record
// (outcome, messages, statuses, events) with what the machine holds afterwards. Edits and faults
// must be in place before the run starts, and the script must hold one answer for each extra
// message a case provokes. The helpers read and edit the registry and pick out recorded changes.
// The constants are messages and statuses as recorded, with the box's style number before the bar
// in a message.
constexpr const char* kRegistryStatus = "Removing:|Cram-Box from Register";
constexpr const char* kRegistryFailed = "0|Failed to remove Cram-Box from register.";
constexpr const char* kGroupFailed = "0|Failed to remove Cram-Box Program Group";
constexpr const char* kCompleted = "0|Cram-Box uninstalled.";
constexpr const char* kDirsLeft = "0|Uninstall is complete, but failed to remove directories. ";
const MachineOptions kWindows95{.windows = WindowsRelease::Windows95};

// The default value of a key after the run; "(none)" when there is no key.
std::string DefaultValue(const Scenario& s, std::string_view key) {
  // A new registry object is opened on the machine's folder, so the value comes from what the run
  // left there and not from an object the run used.
  MachineConfig config;
  config.root = s.dir();
  HostRegistry registry(config);
  // The buffer is filled with 500 blanks first and the answer is cut at its first NUL. A key with
  // an empty value therefore gives "", which the tests tell apart from "(none)".
  std::string value(500, ' ');
  long length = 500;
  if (registry.queryValue(kClassesRoot, key, value, length) != kRegSuccess) return "(none)";
  return value.substr(0, value.find('\0'));
}

// Replaces every occurrence of a text in the machine's registry.reg.
void EditRegistry(const Scenario& s, std::string_view from, std::string_view to) {
  // Call this before the run, as the edit goes straight to the file. Binary mode on both streams
  // keeps the line ends as they were.
  const std::filesystem::path file = s.dir() / "registry.reg";
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  // A text that is not there fails here, so a case cannot pass on a registry that was never
  // edited. ASSERT leaves this helper, not the test that called it.
  ASSERT_NE(text.find(from), std::string::npos) << from;
  // The search resumes behind the inserted text, so a replacement that contains the searched text
  // is not replaced again and the loop ends.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Order and repeats are kept. A directory removed twice would show up twice, which the tests of
// the directories rely on.
std::vector<std::string> Changes(const RunResult& r, std::string_view op) {
  std::vector<std::string> out;
  for (const Event& e : r.ofKind("change"))
    if (e.text("op") == op) out.push_back(e.text("path"));
  return out;
}

// The rows fix how .zip is recognised as the product's. A value that goes on after the product's
// name ("Cram-Box_auto_file2") is still emptied, while the same name in small letters is left
// alone. The open command shares the fate of .zip: both are emptied or both stay. The file type
// goes in either case.
TEST(FinishRegistry, OnlyTheProductsAssociationIsEmptiedAndItsFileTypeGoes) {
  const std::string open = "C:\\CB\\CRAM-BOX.EXE %1";
  const struct {
    const char* name;
    // An empty "from" leaves the registry as the machine maker wrote it. The last row's text has
    // no closing bracket, so keys below the file type are renamed along with it.
    std::string from, to;  // an edit of registry.reg
    std::string zip, command, fileType;
    bool failed;
  } rows[] = {
      {"the product's", "", "", "", "", "(none)", false},
      {"another program's", "@=\"Cram-Box_auto_file\"", "@=\"WinZip\"", "WinZip", open, "(none)", false},
      {"a longer value that begins with the product's", "@=\"Cram-Box_auto_file\"", "@=\"Cram-Box_auto_file2\"", "",
       "", "(none)", false},
      {"the product's in another letter case", "@=\"Cram-Box_auto_file\"", "@=\"cram-box_auto_file\"",
       "cram-box_auto_file", open, "(none)", false},
      {"no file type: the failure is told and the run goes on", "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file",
       "[HKEY_CLASSES_ROOT\\Other_file", "", "", "(none)", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s(kWindows95);
    if (!row.from.empty()) EditRegistry(s, row.from, row.to);
    // A failed deletion brings one more message than a plain run, so the script goes on from the
    // backup message with two answers: one for the failure and one for the completion.
    RunResult r = s.run(row.failed ? std::string(kToBackup) + "OK\nOK\n" : kAllYes);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_EQ(DefaultValue(s, ".zip"), row.zip);
    EXPECT_EQ(DefaultValue(s, ".zip\\shell\\open\\command"), row.command);
    EXPECT_EQ(DefaultValue(s, "Cram-Box_auto_file"), row.fileType);
    // Another program's file type must survive in all the rows.
    EXPECT_EQ(DefaultValue(s, "txtfile"), "Text Document");
    std::vector<std::string> messages = r.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), kRegistryFailed), row.failed ? 1 : 0);
    EXPECT_EQ(messages.back(), kCompleted);
  }
}

// A database that cannot save the emptied .zip, though it deletes the type.
class ZipNotSaved final : public RegistryWrapper {
 public:
  using RegistryWrapper::RegistryWrapper;
  long setValue(RegKey key, std::string_view subKey, std::uint32_t type, std::string_view data,
                std::uint32_t length) override {
    // The error is returned without passing the call on, so the stored value stays. The comparison
    // is exact: a write to ".zip\shell\open\command" still reaches the real registry.
    if (subKey == ".zip") return kRegCantWrite;
    return RegistryWrapper::setValue(key, subKey, type, data, length);
  }
};

// A change that was not saved is told as a failed deletion is: .zip still
// names the product's type.
TEST(FinishRegistry, AValueThatCouldNotBeEmptiedIsTold) {
  Scenario s(kWindows95);
  // The callback puts its own platform together: the host's services with the registry exchanged
  // for the failing one. The host, the wrapper and the stack are locals of the callback, so the
  // run has to take place inside it.
  RunResult r = s.runOn(std::string(kToBackup) + "OK  # the registry's failure\nOK\n",
                        [](const MachineConfig& config, WindowSystem& windows, Journal& journal,
                           const std::function<void(Platform)>& run) {
                          HostServices host(config, windows, journal, true);
                          const RawServices raw = host.raw();
                          ZipNotSaved registry(raw.registry);
                          StackedPlatform stacked(RawServices{raw.kernel, raw.version, raw.files, registry, raw.dde,
                                                              raw.windows, raw.clock, raw.record},
                                                  journal, {});
                          run(stacked.platform());
                        });
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_EQ(DefaultValue(s, ".zip"), "Cram-Box_auto_file");
  const std::vector<std::string> messages = r.messages();
  // One message is expected, even though it is the write that fails here and not the deletion.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), kRegistryFailed), 1);
}

// Above 3.95 the registration database; from 3.95 on the group file is a
// shortcut. Program Manager is away, so that the group file is the
// leftover step's to remove.
TEST(FinishLeftovers, TheWindowsVersionChoosesTheRegistryStepAndTheGroupFile) {
  // The two limits differ at 3.95 itself. Windows 95 without the version library counts as 3.95:
  // the shortcut is removed but the registry step is skipped. With the library it counts as 4.00
  // and gets both.
  const struct {
    const char* name;
    MachineOptions options;
    std::string answers;
    bool registry;
    const char* removed;
    const char* kept;
  } rows[] = {
      {"3.10", {.windows = WindowsRelease::Windows31, .progmanRunning = false}, kAllYes, false, "CRAM-BOX.GRP",
       "CRAM-BOX.LNK"},
      {"3.95 from versionWord", {.windows = WindowsRelease::Windows95, .versionLibrary = false, .progmanRunning = false},
       "OK  # the version library's error\n" + kAllYes, false, "CRAM-BOX.LNK", "CRAM-BOX.GRP"},
      {"4.00", {.windows = WindowsRelease::Windows95, .progmanRunning = false}, kAllYes, true, "CRAM-BOX.LNK",
       "CRAM-BOX.GRP"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s(row.options);
    const std::string kept = "C:\\WINDOWS\\" + std::string(row.kept);
    const std::string removed = "C:\\WINDOWS\\" + std::string(row.removed);
    // The group file of the other Windows version is put there as a decoy, to show that the step
    // picks one name and does not delete both. The file that should go is written just when the
    // machine has none, so its absence afterwards means something.
    s.write(kept, "not the product's");
    if (!s.exists(removed)) s.write(removed, "the product's group file");
    RunResult r = s.run(row.answers);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_EQ(r.messages().back(), kCompleted);
    const std::vector<std::string> statuses = r.statuses();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), kRegistryStatus), row.registry ? 1 : 0);
    // The file type is gone exactly when the registry step ran. In the other two rows it must
    // still be registered, so a step that ran without its status would be caught.
    EXPECT_EQ(DefaultValue(s, "Cram-Box_auto_file") == "(none)", row.registry);
    EXPECT_FALSE(s.exists(removed));
    EXPECT_TRUE(s.exists(kept));
  }
}

// Whatever Program Manager does, the run goes on without a message and
// the group stays.
TEST(FinishGroup, AGroupThatCannotBeDeletedIsPassedOver) {
  const struct {
    const char* name;
    MachineOptions options;
    bool removeGroup;
    const char* result;
  } rows[] = {
      {"Program Manager away", {.windows = WindowsRelease::Windows95, .progmanRunning = false}, false, "no-server"},
      {"no such group", kWindows95, true, "refused"},
      {"an answer after the time-out", {.windows = WindowsRelease::Windows95, .progmanAckDelay = 11}, false,
       "timeout"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s(row.options);
    // Without its group file the group is unknown to Program Manager, which then refuses the
    // deletion.
    if (row.removeGroup) s.remove(s.layout().group());
    RunResult r = s.run(kAllYes);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_THAT(r.messages(), Not(Contains(kGroupFailed)));
    EXPECT_EQ(r.messages().back(), kCompleted);
    std::vector<std::string> results;
    for (const Event& e : r.ofKind("dde")) results.push_back(e.text("result"));
    // Exactly one exchange is expected, so a second attempt after a refusal or a time-out would
    // fail the test.
    EXPECT_THAT(results, ElementsAre(row.result));
    // The group is missing afterwards just in the row where the test itself took it away.
    EXPECT_EQ(s.exists(s.layout().group()), !row.removeGroup);
    EXPECT_THAT(r.statuses(), Contains("Removing: |Cram-Box initial files."));
  }
}

// Program Manager that cannot save what the deletion changes: the run is
// told, and the group's line stays in PROGMAN.INI.
TEST(FinishGroup, AGroupDeletionThatCouldNotBeSavedIsTold) {
  Scenario s;
  const std::string progman = s.read(s.layout().progmanIni());
  // Read-only is set on the host's file before the run, so Program Manager's change to PROGMAN.INI
  // cannot be written. The text read above must come back unchanged.
  ASSERT_TRUE(test::SetHostAttributes(s.host(s.layout().progmanIni()), kAttrReadOnly));
  RunResult r = s.run(std::string(kToBackup) + "OK  # the group's failure\nOK\n");
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_THAT(r.messages(), Contains(kGroupFailed));
  EXPECT_EQ(s.read(s.layout().progmanIni()), progman);
}

// The length of "tail" decides how many closing messages are compared. An empty "removed" means
// that no directory may go.
struct DirectoryRow {
  const char* name;
  std::vector<FaultRule> faults;
  std::string answers;
  Outcome outcome;
  std::vector<std::string> tail;     // the last messages
  std::vector<std::string> removed;  // directories, in order
};

TEST(FinishDirectories, APkzipDirectoryThatCannotGoSparesTheInstallationDirectory) {
  const std::string error = "0|Error removing directory C:\\CB\\CB-ZIP";
  const std::string withError = std::string(kToBackup) + "OK  # the directory's error\nOK  # the directories left\n";
  // In the first row the completion follows directly on the backup message, so nothing is said in
  // between. In the two error rows neither directory is removed: after the failure on CB-ZIP,
  // C:\CB is left as well, and the run ends with its own outcome.
  const DirectoryRow rows[] = {
      {"both removed", {}, kAllYes, Outcome::Completed, {"0|Backing up: c:\\windows\\Win.ini as c:\\windows\\wininiCb.001",
       kCompleted}, {"C:\\CB\\CB-ZIP", "C:\\CB"}},
      {"an access error", {{"removeDirectory", "C:\\CB\\CB-ZIP", kPathFileAccessError}}, withError,
       Outcome::CompletedDirsLeft, {error, kDirsLeft}, {}},
      {"a sharing error", {{"removeDirectory", "C:\\CB\\CB-ZIP", kPermissionDenied}}, withError,
       Outcome::CompletedDirsLeft, {error, kDirsLeft}, {}},
  };
  for (const DirectoryRow& row : rows) {
    SCOPED_TRACE(row.name);
    Scenario s;
    RunResult r = s.run(row.answers, row.faults);
    EXPECT_EQ(r.end.outcome, row.outcome) << r.end.reason;
    const std::vector<std::string> messages = r.messages();
    // The subtraction below would step in front of the first message if the run had given fewer
    // than the tail holds, so the test stops here first.
    ASSERT_GE(messages.size(), row.tail.size());
    EXPECT_EQ(std::vector<std::string>(messages.end() - static_cast<long>(row.tail.size()), messages.end()), row.tail);
    EXPECT_EQ(Changes(r, "rmdir"), row.removed);
    if (row.outcome == Outcome::CompletedDirsLeft) {
      EXPECT_TRUE(s.exists("C:\\CB\\"));
      EXPECT_THAT(r.windowOps(), Not(Contains("RemoveC2 hide"))) << "hidden before the message";
    }
  }
}

TEST(FinishDirectories, AFileLeftInTheInstallationDirectoryIsToldAndTheRunCompletes) {
  Scenario s;
  // One unknown file keeps C:\CB from being removed. Unlike a failure on CB-ZIP, this still counts
  // as a completed run with status 0: CB-ZIP goes, the file is named as the cause, and the usual
  // last message follows.
  s.write("C:\\CB\\MY.ZIP", "the user's");
  RunResult r = s.run(std::string(kToBackup) + "OK  # the file left\nOK  # completed\n");
  EXPECT_EQ(ExitStatus(r.end.outcome), 0);
  const std::vector<std::string> messages = r.messages();
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "0|Unable to remove directory C:\\CB\nopen or unknown file found.");
  EXPECT_EQ(messages.back(), kCompleted);
  EXPECT_EQ(Changes(r, "rmdir"), std::vector<std::string>{"C:\\CB\\CB-ZIP"});
  EXPECT_TRUE(s.exists("C:\\CB\\MY.ZIP"));
}

// A PKZIP directory spelt as the installation directory in other letters:
// the one directory goes once, in the installation directory's spelling.
TEST(FinishDirectories, APkzipDirectoryThatIsTheInstallationDirectoryGoesOnce) {
  Scenario s;
  s.edit(s.layout().descriptor(), "PkzipPath=C:\\CB\\CB-ZIP\\", "PkzipPath=c:\\cb\\");
  s.remove(s.layout().pkzipDir());
  RunResult r = s.run(kAllYes);
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_EQ(Changes(r, "rmdir"), std::vector<std::string>{"C:\\CB"});
  EXPECT_FALSE(s.exists("C:\\CB\\"));
}

// The registry's failure message is the last answer before the group step,
// so the click comes at the group's pause: there is no Cancel check left
// to ask the question, and every later pause ends at once. Only the wait
// for Program Manager's acknowledgement, which never looks at Cancel, runs
// its time.
TEST(FinishCancel, CancelDuringTheGroupPauseOnlyShortensThePauses) {
  Scenario s(kWindows95);
  // Renaming the file type makes its deletion fail, which brings up the message that the click is
  // timed by.
  EditRegistry(s, "[HKEY_CLASSES_ROOT\\Cram-Box_auto_file", "[HKEY_CLASSES_ROOT\\Other_file");
  RunResult r = s.run(std::string(kToBackup) + "OK  # the registry's failure\nclick RemoveC2.Command1\nOK  # completed\n");
  EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
  EXPECT_EQ(r.messages().back(), kCompleted);
  // Style 36 belongs to the question whether to exit. rfind with position 0 matches just at the
  // start, so "36|" further on in a text would not count.
  for (const std::string& m : r.messages()) EXPECT_NE(m.rfind("36|", 0), 0u) << m;
  bool clicked = false;
  std::vector<std::string> after;
  for (const Event& e : r.events) {
    if (e.kind == "input" && e.text("window") == "RemoveC2") clicked = true;
    // Events before the click are passed over, since pauses that ran their time there are none of
    // this test's concern.
    if (!clicked) continue;
    if (e.kind == "status") after.push_back(e.text("object"));
    // The wait of 2.5 seconds is listed under its own name and not by how it ended. Otherwise its
    // full time would break the check below that no later pause ran out.
    if (e.kind == "pause" && std::get<double>(*e.find("seconds")) == 2.5) after.push_back("acknowledgement");
    else if (e.kind == "pause") after.push_back(e.text("ended"));
  }
  ASSERT_TRUE(clicked);
  EXPECT_EQ(after.front(), "cancel") << "the group's pause";
  // The order matters: the group's pause is cut short first, and the wait for Program Manager
  // comes next, so the deletion was still asked for after the click.
  EXPECT_EQ(after[1], "acknowledgement");
  EXPECT_THAT(after, Not(Contains("time")));
  // The status of the last step shows that the run went on to its end, and the missing group shows
  // that the deletion was carried out.
  EXPECT_THAT(after, Contains("Cram-Box directory"));
  EXPECT_FALSE(s.exists(s.layout().group()));
}

}  // namespace
}  // namespace removecb::testing
