// The dry run's kernel and Program Manager over the host's own services, and
// a whole dry run over a platform that records every call it receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/clocks.h"
#include "host/host_dde.h"
#include "host/host_file_system.h"
#include "host/host_kernel.h"
#include "host/host_platform.h"
#include "platform/progman.h"
#include "support/made_machine.h"
#include "support/recording_events.h"
#include "support/recording_services.h"
#include "support/scenario.h"
#include "wrappers/dry_run.h"
#include "wrappers/fan_out_journal.h"
#include "wrappers/transcript_journal.h"

namespace removecb::testing {
namespace {

namespace fs = std::filesystem;
using machine::MachineOptions;
using machine::WindowsRelease;

// The window whose conversation every DDE call here goes through. The recorded calls of the whole
// run name it too, as in "linkRequest Removec1 Groups".
constexpr std::string_view kWindow = "Removec1";
constexpr std::string_view kDeleteOurGroup = "[DeleteGroup(Cram-Box 2.2)]";
// Windows 3.1 keeps the group in a file and Windows 95 in a folder, so the same deletion plans a
// different path on each.
const std::string kGroupFile = "C:\\WINDOWS\\CRAM-BOX.GRP";
const std::string kGroupFolder = "C:\\WINDOWS\\Start Menu\\Programs\\Cram-Box 2.2";

// Every path below a machine with its content, to see that nothing changed.
std::vector<std::string> Contents(const fs::path& dir) {
  // A regular file's line carries its size, a folder's only its path: added, removed and resized
  // files show, while a rewrite of equal length compares equal.
  std::vector<std::string> out;
  for (const std::string& path : TreeOf(dir)) {
    std::string line = path;
    if (fs::is_regular_file(dir / path)) line += " " + std::to_string(fs::file_size(dir / path));
    out.push_back(line);
  }
  return out;
}

// A dry run's kernel and Program Manager over the host's services of a
// machine that the maker wrote.
struct DryRunOnMachine {
  // The machine is declared before the list of its contents, so it exists by the time the list is
  // read from it.
  explicit DryRunOnMachine(const MachineOptions& options = {})
      : machine(options), before(Contents(machine.dir())) {}
  // What the machine holds now is what must stay.
  void settled() { before = Contents(machine.dir()); }
  // Runs before the members are destroyed, so the machine's directory is still there to compare.
  // Each test that uses this struct gets the check without asking for it.
  ~DryRunOnMachine() { EXPECT_EQ(Contents(machine.dir()), before) << "nothing below the dry run changes"; }

  // Sent whether the conversation opened or not, as the program sends it.
  Err deleteGroup(std::string_view command = kDeleteOurGroup) {
    // The result of setting the link mode is dropped, so a conversation that does not open shows
    // only in what linkExecute returns. The time limit counts tenths of a second: 100 here is the
    // 10 idled in the timeout row below.
    EXPECT_EQ(dde.setLinkTopic(kWindow, kProgmanTopic), kNoError);
    dde.setLinkMode(kWindow, kLinkManual);
    EXPECT_EQ(dde.setLinkTimeout(kWindow, 100), kNoError);
    return dde.linkExecute(kWindow, command);
  }
  // A path that is not found is no error but an empty name. The starting "unset" would show up if
  // a look-up returned without writing its answer.
  std::string found(std::string_view path) {
    std::string name = "unset";
    EXPECT_EQ(files.find(path, kMaskEverything, name), kNoError) << path;
    return name;
  }
  std::string profile(std::string_view key) {
    // The call returns the number of characters it stored, and the rest of the buffer is cut off:
    // a missing key gives 4 and "none".
    std::string buffer(255, '\0');
    return buffer.substr(0, static_cast<std::size_t>(kernel.profileString("Cram-Box", key, "none", buffer, 255)));
  }
  std::string descriptor(std::string_view key) {
    // The file is named without a directory and is looked for in the Windows directory, which is
    // why removing C:\WINDOWS\RemoveCb.inf changes this answer.
    std::string buffer(225, '\0');
    const int n = kernel.privateProfileString("Paths", key, "none", buffer, 225, "REMOVECB.INF");
    return buffer.substr(0, static_cast<std::size_t>(n));
  }
  std::string tempFile(unsigned unique, unsigned& number) {
    // The name ends at the first NUL that the kernel writes. Were none written, the whole row of #
    // signs would come back and fail the comparison; a failed call gives an empty name.
    std::string buffer(144, '#');
    number = kernel.tempFileName(0, "cb", unique, buffer);
    return buffer.substr(0, buffer.find('\0'));
  }

  // The order of the members matters: each service is built from references to members above it,
  // and they are destroyed in reverse.
  test::MadeMachine machine;
  std::vector<std::string> before;
  IdlingClock clock;
  RecordingJournal journal;
  HostFileSystem hostFiles{machine.config()};
  HostKernel hostKernel{machine.config(), hostFiles};
  HostDdeClient progman{machine.config(), hostFiles, clock, journal};
  // One overlay serves both the kernel and the Program Manager below, so a change planned through
  // one is seen through the other. The host services beneath it keep seeing the real disk.
  DryRunFiles files{hostFiles, clock};
  DryRunKernel kernel{hostKernel, files};
  DryRunDde dde{progman, files, journal};
};


// CB0001.TMP is taken only in the overlay and CB0002.TMP only on the disk, so the first free
// number must take both into account and is 3.
TEST(DryRunKernel, MakesTemporaryFilesInTheOverlayOnlyUnderNamesFreeThere) {
  DryRunOnMachine on;
  std::ofstream(on.machine.host("C:\\WINDOWS\\TEMP\\CB0002.TMP")) << "another program's";
  // The temporary stream has closed its file by the end of the line above, so the other program's
  // file counts as part of the machine that must stay.
  on.settled();
  ASSERT_EQ(on.files.writeAll("C:\\WINDOWS\\TEMP\\CB0001.TMP", "planned"), kNoError);

  unsigned number = 0;
  // Number 0 asks the kernel to choose a free number and to create the file. It must be found,
  // empty, through the overlay only.
  EXPECT_EQ(on.tempFile(0, number), "C:\\WINDOWS\\TEMP\\CB0003.TMP");
  EXPECT_EQ(number, 3u);
  EXPECT_EQ(on.found("C:\\WINDOWS\\TEMP\\CB0003.TMP"), "CB0003.TMP");
  std::string content = "unset";
  EXPECT_EQ(on.files.readAll("C:\\WINDOWS\\TEMP\\CB0003.TMP", content), kNoError);
  EXPECT_EQ(content, "");
  EXPECT_EQ(on.tempFile(0, number), "C:\\WINDOWS\\TEMP\\CB0004.TMP");
  EXPECT_EQ(on.tempFile(0x1A2F, number), "C:\\WINDOWS\\TEMP\\CB1A2F.TMP") << "the caller's number only forms a name";
  EXPECT_EQ(number, 0x1A2Fu);
  // With a number of the caller's own no file is made, not even a planned one.
  EXPECT_EQ(on.found("C:\\WINDOWS\\TEMP\\CB1A2F.TMP"), "");

  // CB1A2F.TMP is missing from the list because it was never created. CB0002.TMP is on the real
  // disk, so it goes in the plan only, and the directory is then empty for the run.
  for (const char* name : {"CB0001.TMP", "CB0002.TMP", "CB0003.TMP", "CB0004.TMP"})
    ASSERT_EQ(on.files.remove(std::string("C:\\WINDOWS\\TEMP\\") + name), kNoError) << name;
  ASSERT_EQ(on.files.removeDirectory("C:\\WINDOWS\\TEMP"), kNoError);
  EXPECT_EQ(on.tempFile(0, number), "") << "the directory is gone for the run";
  EXPECT_EQ(number, 0u);
}

// An untouched profile file is answered by the host's kernel; after a write or a removal the
// overlay's state decides. The paths are spelled in different letter case on purpose, as they must
// name the same file.
TEST(DryRunKernel, ReadsAProfileFileFromTheOverlayOnceTheRunChangedIt) {
  DryRunOnMachine on({.windows = WindowsRelease::Windows31});
  EXPECT_EQ(on.profile("Version"), "2.2");
  EXPECT_EQ(on.descriptor("DestPath"), "C:\\CB\\");
  ASSERT_EQ(on.files.writeAll("c:\\windows\\win.ini", "[Cram-Box]\r\nVersion=9.9\r\n"), kNoError);
  EXPECT_EQ(on.profile("Version"), "9.9");
  // The planned text replaces the whole file, so a key that only the machine's own WIN.INI held is
  // gone.
  EXPECT_EQ(on.profile("CbPath"), "none");
  ASSERT_EQ(on.files.remove("C:\\WINDOWS\\WIN.INI"), kNoError);
  EXPECT_EQ(on.profile("Version"), "none");
  ASSERT_EQ(on.files.remove("C:\\WINDOWS\\RemoveCb.inf"), kNoError);
  EXPECT_EQ(on.descriptor("DestPath"), "none");
}

TEST(DryRunDde, PlansTheDeletionOfAGroupThatProgramManagerShows) {
  for (const auto& [windows, group] : {std::pair{WindowsRelease::Windows31, kGroupFile},
                                       std::pair{WindowsRelease::Windows95, kGroupFolder}}) {
    SCOPED_TRACE(group);
    MachineOptions options;
    options.windows = windows;
    // Below the limit of 10 seconds, so the deletion succeeds after the full delay is idled.
    options.progmanAckDelay = 3;
    DryRunOnMachine on(options);
    // The command and the group's name are written in other letter case than the group itself and
    // must match all the same.
    EXPECT_EQ(on.deleteGroup("[deletegroup(CRAM-BOX 2.2)]"), kNoError);
    EXPECT_EQ(on.clock.idled, std::vector<double>{3}) << "as long as Program Manager takes to delete it";
    ASSERT_EQ(on.journal.events.size(), 1u);
    EXPECT_EQ(on.journal.events[0].kind, "change");
    EXPECT_EQ(on.journal.events[0].text("op"), "group-delete");
    EXPECT_EQ(on.journal.events[0].text("path"), group);
    EXPECT_EQ(on.found(group), "") << "gone for the rest of the run";
    // This matters for Windows 95, where the group is a folder and what lies in it must vanish
    // along with it.
    EXPECT_EQ(on.found(group + "\\Cram-Box.lnk"), "");
    EXPECT_EQ(on.deleteGroup(), kDdeWontPerform) << "deleted already";
    EXPECT_EQ(on.journal.events.size(), 1u);
  }
}

// Each row must leave the group visible and the journal empty, whichever way the command fails.
TEST(DryRunDde, RefusesAndFailsAsProgramManagerWould) {
  struct Row {
    const char* why;
    bool running;
    double ackDelay;
    std::string command;
    Err result;
    std::vector<double> idled;
  };
  // Refusals come at once, so the delay of 3 is never idled. In the last row the answer would take
  // 10.5 seconds, so the wait ends at the limit of 10 with a timeout.
  const Row rows[] = {
      {"no such group", true, 3, "[DeleteGroup(Cram-Box 2.1)]", kDdeWontPerform, {}},
      {"another command", true, 3, "[ShowGroup(Cram-Box 2.2,1)]", kDdeWontPerform, {}},
      {"no Program Manager", false, 3, std::string(kDeleteOurGroup), kDdeNoResponse, {}},
      {"no answer in time", true, 10.5, std::string(kDeleteOurGroup), kDdeTimeout, {10}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    MachineOptions options;
    options.progmanRunning = row.running;
    options.progmanAckDelay = row.ackDelay;
    DryRunOnMachine on(options);
    EXPECT_EQ(on.deleteGroup(row.command), row.result);
    EXPECT_EQ(on.clock.idled, row.idled);
    EXPECT_TRUE(on.journal.events.empty());
    // The found name is the one the machine stores, which also shows that the overlay has not
    // hidden the group.
    EXPECT_EQ(on.found(kGroupFile), "CRAM-BOX.GRP");
  }
}

// A comma within the quoted name or within the path does not end it, and the numbers after the
// path are dropped. A name without quotes or an empty path gives no place at all.
TEST(ProgmanItems, WhereAGroupIsKeptComesFromTheFirstLineOfItsItem) {
  const struct {
    std::string item;
    std::optional<std::string> place;
  } rows[] = {
      {GroupItemLine("Cram-Box 2.2", kGroupFolder), kGroupFolder},
      {"\"Main\",C:\\WINDOWS\\MAIN.GRP,9,1\r\n\"File Manager\",WINFILE.EXE,,WINFILE.EXE,0,0,0,0,0\r\n",
       "C:\\WINDOWS\\MAIN.GRP"},
      {"\"Games, old\",C:\\OLD, GAMES\\GAMES.GRP,3\n", "C:\\OLD, GAMES\\GAMES.GRP"},
      {"Main,C:\\WINDOWS\\MAIN.GRP,9\r\n", std::nullopt},
      {"\"Main\",,9\r\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(GroupPlace(row.item), row.place) << row.item;

  // Names are compared as whole lines without regard to case: "Cram-Box" is only the start of
  // "Cram-Box 2.2" and does not match. A last line without a line end still counts.
  const std::string groups = GroupsItem({"Main", "Cram-Box 2.2"});
  EXPECT_EQ(groups, "Main\r\nCram-Box 2.2\r\n");
  EXPECT_TRUE(ListsGroup(groups, "CRAM-BOX 2.2"));
  EXPECT_FALSE(ListsGroup(groups, "Cram-Box"));
  EXPECT_TRUE(ListsGroup("Main\nAccessories", "accessories"));
}

// The calls that would change the machine, whatever the platform.
bool Changes(const std::string& call) {
  // A recorded call is its operation followed by its arguments, so the space ends the operation's
  // name. The two record calls are matched without one, as they may stand alone like "readRecord".
  for (const char* changing : {"setAttributes ", "remove ", "removeDirectory ", "writeAll ", "copy ", "setValue ",
                               "deleteKey ", "linkExecute ", "writeRecord", "eraseRecord"})
    if (call.starts_with(changing)) return true;
  // Only number 0 makes the kernel create a file: "tempFileName cb 1" merely forms a name and may
  // reach the platform.
  return call.starts_with("tempFileName ") && call.ends_with(" 0");
}

// Each change of a run as "op path [to]" or "op key".
std::vector<std::string> ChangesOf(const RunResult& run) {
  // An event has either a path or a key, so the two are joined with nothing between them.
  std::vector<std::string> out;
  for (const Event& e : run.ofKind("change")) {
    std::string line = e.text("op") + " " + e.text("path") + e.text("key");
    if (!e.text("to").empty()) line += " " + e.text("to");
    out.push_back(line);
  }
  return out;
}

TEST(DryRunOverRecordedServices, NoChangingCallReachesThePlatformAndTheTranscriptPlansEveryChange) {
  for (auto release : {WindowsRelease::Windows31, WindowsRelease::Windows95}) {
    SCOPED_TRACE(release == WindowsRelease::Windows95 ? "Windows 95" : "Windows 3.1");
    // Two machines made alike: one is only planned on, the other really changed, and the two lists
    // of changes are then compared.
    Scenario dry({.windows = release}), real({.windows = release});
    const std::vector<std::string> before = Contents(dry.dir());
    CallLog calls;
    std::stringstream transcript;
    const RunResult planned =
        dry.runOn(kAllYes, [&](const MachineConfig& config, WindowSystem& windows, Journal& journal, const auto& run) {
          HostServices host(config, windows, journal, true);
          // The recorder sits below the dry run and directly on the host's services, so its log
          // holds just what the dry run lets through.
          RecordingServices recorded(host.raw(), calls);
          TranscriptJournal lines(transcript, true);
          FanOutJournal both;
          // The scenario's own journal yields the run's result and the other the transcript, so
          // both receive the same events.
          both.add(journal);
          both.add(lines);
          StackedPlatform stack(recorded.raw(), both, {.dryRun = true});
          run(stack.platform());
        });
    const RunResult done = real.run(kAllYes);

    EXPECT_EQ(planned.end.outcome, Outcome::Completed) << planned.end.reason;
    for (const std::string& call : calls) EXPECT_FALSE(Changes(call)) << call;
    // These reads prove that the recorder was in the path; with an empty log the check above would
    // pass for nothing.
    std::vector<std::string> reads = {"linkRequest Removec1 Groups", "linkRequest Removec1 Cram-Box 2.2",
                                      "tempFileName cb 1", "readAll c:\\windows\\win.ini", "readRecord"};
    if (release == WindowsRelease::Windows95) reads.push_back("openKey 1 Cram-Box_auto_file");
    for (const std::string& read : reads)
      EXPECT_NE(std::find(calls.begin(), calls.end(), read), calls.end()) << read << " reached the platform";
    EXPECT_EQ(Contents(dry.dir()), before);

    EXPECT_EQ(ChangesOf(planned), ChangesOf(done)) << "every change of a real run, in its order";
    std::size_t listed = 0;
    // The transcript must mark each change as planned, and must hold as many of them as the real
    // run made.
    for (std::string line; std::getline(transcript, line);) {
      if (!line.starts_with(R"({"ev":"change")")) continue;
      ++listed;
      EXPECT_TRUE(line.ends_with(R"(,"planned":true})")) << line;
    }
    EXPECT_EQ(listed, ChangesOf(done).size());
    // Guards against two short or empty lists that agree.
    EXPECT_GT(listed, 90u);
  }
}

}  // namespace
}  // namespace removecb::testing
