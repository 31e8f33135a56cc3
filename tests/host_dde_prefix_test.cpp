// Program Manager of a Wine prefix, as Wine's shell serves it: the groups
// are the folders of the user's Start Menu whatever the version, and a
// deleted group's folder goes with all it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/host_dde.h"
#include "host/host_file_system.h"
#include "platform/progman.h"
#include "support/machine_dir.h"
#include "support/recording_events.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWindow = "Removec1";
const std::string kPrograms = "C:\\users\\alice\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
const std::string kGroup = kPrograms + "\\Cram-Box 2.2";

class EventList final : public Journal {
 public:
  void record(const Event& event) override { events.push_back(event); }
  std::vector<Event> events;
};

// A prefix set to Windows 3.1, with PROGMAN.INI, a .GRP file and a Windows
// 95 Start Menu in the Windows directory, none of which Wine's shell reads.
struct PrefixProgman {
  explicit PrefixProgman(std::string programsFolder = kPrograms) {
    config.winePrefix = true;
    config.version = "3.10";
    config.windowsDirectory = "C:\\windows";
    config.programsFolder = std::move(programsFolder);
    machine.writeFile("C:\\windows\\PROGMAN.INI", "[Groups]\r\nGroup1=C:\\windows\\CRAM-BOX.GRP\r\n");
    machine.writeFile("C:\\windows\\CRAM-BOX.GRP", "PMCC");
    machine.writeFile("C:\\windows\\Start Menu\\Programs\\Old\\Old.lnk", "L");
    machine.writeFile(kGroup + "\\Cram-Box.lnk", "L");
    machine.writeFile(kGroup + "\\Notes.txt", "mine", {.attributes = kAttrReadOnly});
    machine.writeFile(kGroup + "\\Extras\\Readme.doc", "doc");
    machine.writeFile(kPrograms + "\\Accessories\\Notepad.lnk", "L");
  }

  Err deleteGroup(std::string_view name) {
    EXPECT_EQ(dde.setLinkTopic(kWindow, "PROGMAN|PROGMAN"), kNoError);
    if (Err e = dde.setLinkMode(kWindow, kLinkManual)) return e;
    return dde.linkExecute(kWindow, "[DeleteGroup(" + std::string(name) + ")]");
  }

  test::MachineDir machine;
  MachineConfig config = machine.config();
  HostFileSystem files{config};
  testing::IdlingClock clock;
  EventList journal;
  HostDdeClient dde{config, files, clock, journal};
};

TEST(PrefixProgmanTest, DeletesTheStartMenuFolderWithAllItHolds) {
  PrefixProgman progman;
  ASSERT_EQ(progman.deleteGroup("CRAM-BOX 2.2"), kNoError);
  EXPECT_FALSE(progman.machine.exists(kGroup));
  EXPECT_TRUE(progman.machine.exists(kPrograms + "\\Accessories\\Notepad.lnk"));
  // Program Manager's own files are none of Wine's shell's.
  EXPECT_EQ(progman.machine.readFile("C:\\windows\\PROGMAN.INI"), "[Groups]\r\nGroup1=C:\\windows\\CRAM-BOX.GRP\r\n");
  EXPECT_TRUE(progman.machine.exists("C:\\windows\\CRAM-BOX.GRP"));
  ASSERT_EQ(progman.journal.events.size(), 1u);
  EXPECT_EQ(progman.journal.events[0].text("path"), kGroup);
}

TEST(PrefixProgmanTest, RefusesAGroupThatIsNoneOfTheUsersFolders) {
  struct Case {
    const char* why;
    std::string programs;  // the prefix's Start Menu
    std::string group;
  };
  for (const Case& c : {Case{"missing", kPrograms, "Cram-Box 2.1"},
                        Case{"the Windows directory's Start Menu", kPrograms, "Old"},
                        Case{"a path for a name", kPrograms, "..\\Accessories"},
                        Case{"no user's Start Menu", "", "Cram-Box 2.2"}}) {
    SCOPED_TRACE(c.why);
    PrefixProgman progman(c.programs);
    // Without a Start Menu the name must not be looked for anywhere else.
    progman.machine.writeFile("C:\\Cram-Box 2.2\\Cram-Box.lnk", "L");
    EXPECT_EQ(progman.deleteGroup(c.group), kDdeWontPerform);
    EXPECT_TRUE(progman.machine.exists(kGroup + "\\Cram-Box.lnk"));
    EXPECT_TRUE(progman.machine.exists("C:\\windows\\Start Menu\\Programs\\Old\\Old.lnk"));
    EXPECT_TRUE(progman.machine.exists("C:\\Cram-Box 2.2\\Cram-Box.lnk"));
    EXPECT_TRUE(progman.journal.events.empty());
  }
}

}  // namespace
}  // namespace removecb
