/*
 * Holds conversations with Program Manager on machines written to disk and checks the error codes,
 * the host files left behind, the journal and the time spent idling. Progman ties these together:
 * its helpers set the topic, open the link, set the timeout and then send a command or a request,
 * and the client accepts the last two only in that order. Under Windows 3.1 a group is a .GRP file
 * listed in PROGMAN.INI, under Windows 95 a Start Menu folder, so a test first picks the release
 * through On. Results are read straight from the host's files, past the file system that the
 * client uses.
 */
#include "host/host_dde.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host/host_file_system.h"
#include "platform/progman.h"
#include "support/made_machine.h"
#include "support/recording_events.h"
#include "wrappers/file_system_wrapper.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using machine::MachineOptions;
using machine::WindowsRelease;

constexpr std::string_view kWindow = "Removec1";
constexpr std::string_view kDeleteOurGroup = "[DeleteGroup(Cram-Box 2.2)]";

// Keeps the events in the order they came, so a test can compare the whole sequence, and an empty
// list shows that no change was reported.
class EventList final : public Journal {
 public:
  void record(const Event& event) override { events.push_back(event); }
  std::vector<Event> events;
};

// Reads in binary, so the CR LF pairs that the tests compare arrive as stored. A file that cannot
// be opened reads as an empty string, which lets RefusedCommandTest compare PROGMAN.INI before and
// after even on a machine that has none.
std::string ReadHost(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the missing parent directories first, as an ofstream makes none, and replaces a file that
// is already there. The stream is a temporary, so the bytes are written out and the file closed
// before the function returns.
void WriteHost(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

// A conversation with Program Manager on a machine that the maker wrote.
struct Progman {
  explicit Progman(const MachineOptions& options) : machine(options), files(machine.config()),
        dde(machine.config(), files, clock, journal) {}

  // Setting the topic is expected to succeed even for one that nobody serves. Only the result of
  // setLinkMode tells whether a conversation opened: "PROGMAN|Main" passes the first call and gets
  // kDdeNoResponse from the second.
  Err open(std::string_view topic = "PROGMAN|PROGMAN") {
    EXPECT_EQ(dde.setLinkTopic(kWindow, topic), kNoError);
    return dde.setLinkMode(kWindow, kLinkManual);
  }
  // Opens the conversation itself, so a caller needs no open() before it. When opening fails, that
  // error is returned and the command is not sent.
  Err deleteGroup(std::string_view command = kDeleteOurGroup) {
    if (Err e = open()) return e;
    // The timeout is in tenths of a second, while the clock idles in seconds: 100 here is the wait
    // of 10 that the timeout tests expect.
    EXPECT_EQ(dde.setLinkTimeout(kWindow, 100), kNoError);
    return dde.linkExecute(kWindow, command);
  }
  // Opens the link anew on each call, also when an earlier request left it open. A test that needs
  // a closed link must therefore call dde.linkRequest directly.
  Err request(std::string_view item, std::string& data) {
    if (Err e = open()) return e;
    EXPECT_EQ(dde.setLinkTimeout(kWindow, 100), kNoError);
    return dde.linkRequest(kWindow, item, data);
  }
  bool exists(std::string_view windowsPath) const { return fs::exists(machine.host(windowsPath)); }

  // The order of these members matters, since they are built in it whatever the constructor's list
  // says: files needs the machine's config, and dde is given files, clock and journal.
  test::MadeMachine machine;
  testing::IdlingClock clock;
  EventList journal;
  HostFileSystem files;
  HostDdeClient dde;
};

const std::string kGroupFile = "C:\\WINDOWS\\CRAM-BOX.GRP";
const std::string kGroupFolder = "C:\\WINDOWS\\Start Menu\\Programs\\Cram-Box 2.2";

MachineOptions On(WindowsRelease windows) {
  MachineOptions options;
  options.windows = windows;
  return options;
}

// The deleted group is number 3, so 3 must go from the list at its front, in its middle or as its
// only entry, and a list without it must come through unchanged.
TEST(HostDdeTest, TakesTheDeletedGroupsNumberOutOfTheOrderWhereverItStands) {
  // Each number left is written with one space before it, so "Order=1 3 2" comes back as "Order= 1
  // 2", and a lone 3 leaves the bare "Order=".
  const std::pair<const char*, const char*> orders[] = {
      {"Order= 3 1 2", "Order= 1 2"}, {"Order=1 3 2", "Order= 1 2"}, {"Order= 3", "Order="}, {"Order= 1 2", "Order= 1 2"}};
  for (const auto& [before, after] : orders) {
    SCOPED_TRACE(before);
    Progman progman(On(WindowsRelease::Windows31));
    const fs::path ini = progman.machine.host("C:\\WINDOWS\\PROGMAN.INI");
    std::string text = ReadHost(ini);
    // 12 is the length of "Order= 2 1 3". Had the machine's file no such text, find would give
    // npos and replace would throw, so the test cannot pass without its setup.
    text.replace(text.find("Order= 2 1 3"), 12, before);
    WriteHost(ini, text);
    ASSERT_EQ(progman.deleteGroup("[DeleteGroup(Cram-Box 2.2)]"), kNoError);
    const std::string now = ReadHost(ini);
    // The line feed before and the CR LF after pin the whole line. Without them "Order= 1 2" would
    // also match inside "Order= 1 2 3", and "Order=" would match any list.
    EXPECT_NE(now.find(std::string("\n") + after + "\r\n"), std::string::npos) << now;
    EXPECT_EQ(now.find("Group3="), std::string::npos) << now;
  }
}

// The expected PROGMAN.INI is the old text less one line and one number, and the files are
// compared whole, so a change to any other byte fails the test.
TEST(HostDdeTest, DeletesAGroupFileAndItsLineInProgmanIni) {
  Progman progman(On(WindowsRelease::Windows31));
  const std::string before = ReadHost(progman.machine.host("C:\\WINDOWS\\PROGMAN.INI"));
  // Neither the command nor the group's name is in its stored case, so both must match without
  // regard to it.
  ASSERT_EQ(progman.deleteGroup("[deletegroup(CRAM-BOX 2.2)]"), kNoError);

  EXPECT_FALSE(progman.exists("C:\\WINDOWS\\CRAM-BOX.GRP"));
  EXPECT_TRUE(progman.exists("C:\\WINDOWS\\MAIN.GRP"));
  EXPECT_TRUE(progman.exists("C:\\WINDOWS\\ACCESSOR.GRP"));
  std::string expected = before;
  const std::string line = "Group3=C:\\WINDOWS\\CRAM-BOX.GRP\r\n";
  ASSERT_NE(expected.find(line), std::string::npos);
  expected.erase(expected.find(line), line.size());
  // Its number goes from the order of the groups too.
  ASSERT_NE(expected.find("Order= 2 1 3\r\n"), std::string::npos);
  // 14 is the 12 characters of the line with its CR LF, so the replacement has to bring its own
  // line end.
  expected.replace(expected.find("Order= 2 1 3\r\n"), 14, "Order= 2 1\r\n");
  EXPECT_EQ(ReadHost(progman.machine.host("C:\\WINDOWS\\PROGMAN.INI")), expected);

  ASSERT_EQ(progman.journal.events.size(), 1u);
  const Event& change = progman.journal.events[0];
  EXPECT_EQ(change.kind, "change");
  EXPECT_EQ(change.text("op"), "group-delete");
  EXPECT_EQ(change.text("path"), "C:\\WINDOWS\\CRAM-BOX.GRP");
}

// Another program that adds a group to PROGMAN.INI just before Program
// Manager writes the file back: its line stays.
class GroupAddedMeanwhile final : public FileSystemWrapper {
 public:
  GroupAddedMeanwhile(FileSystem& target, fs::path host) : FileSystemWrapper(target), host_(std::move(host)) {}
  Err writeAll(std::string_view path, std::string_view content) override {
    // The append goes straight to the host file, after the client has read it and before its write
    // arrives. HostFileSystem refuses to replace a file changed since it was read, so the client
    // has to read PROGMAN.INI again and take its line out of the new text.
    if (!done_) std::ofstream(host_, std::ios::binary | std::ios::app) << "Group4=C:\\WINDOWS\\GAMES.GRP\r\n";
    // Only the first write is disturbed. The second attempt then finds the file as it was last
    // read, and Group4 is added just once.
    done_ = true;
    return FileSystemWrapper::writeAll(path, content);
  }

 private:
  fs::path host_;
  bool done_ = false;
};

TEST(HostDdeTest, ALineAddedToProgmanIniMeanwhileStays) {
  Progman progman(On(WindowsRelease::Windows31));
  const fs::path ini = progman.machine.host("C:\\WINDOWS\\PROGMAN.INI");
  GroupAddedMeanwhile files(progman.files, ini);
  // This second client works on the same machine but through the disturbing wrapper; progman.dde
  // would write through the plain file system.
  HostDdeClient dde(progman.machine.config(), files, progman.clock, progman.journal);
  ASSERT_EQ(dde.setLinkTopic(kWindow, "PROGMAN|PROGMAN"), kNoError);
  ASSERT_EQ(dde.setLinkMode(kWindow, kLinkManual), kNoError);
  ASSERT_EQ(dde.linkExecute(kWindow, kDeleteOurGroup), kNoError);
  const std::string after = ReadHost(ini);
  EXPECT_NE(after.find("Group4=C:\\WINDOWS\\GAMES.GRP\r\n"), std::string::npos) << after;
  EXPECT_EQ(after.find("CRAM-BOX.GRP"), std::string::npos) << after;
  EXPECT_FALSE(progman.exists("C:\\WINDOWS\\CRAM-BOX.GRP"));
}

TEST(HostDdeTest, DeletesAStartMenuFolderWithAllItHolds) {
  Progman progman(On(WindowsRelease::Windows95));
  const std::string group = "C:\\WINDOWS\\Start Menu\\Programs\\Cram-Box 2.2";
  const fs::path nested = progman.machine.host(group + "\\Extras\\Read me.lnk");
  WriteHost(nested, "L");
  // Without the owner's write bit the machine sees the shortcut as read-only. The folder must go
  // all the same, nested items included.
  fs::permissions(nested, fs::perms::owner_write, fs::perm_options::remove);
  ASSERT_EQ(progman.deleteGroup("[DeleteGroup(cram-box 2.2)]"), kNoError);

  EXPECT_FALSE(progman.exists(group));
  EXPECT_TRUE(progman.exists("C:\\WINDOWS\\Start Menu\\Programs\\Accessories\\Notepad.lnk"));
  ASSERT_EQ(progman.journal.events.size(), 1u);
  EXPECT_EQ(progman.journal.events[0].text("path"), group);
}

// The group's items go, and its folders once empty; a file of the user's
// kept among them stays, with the folders that hold it, and is told.
// A deletion Program Manager could not save is refused, and closing the
// conversation says why, once.
TEST(HostDdeTest, ADeletionThatCannotBeSavedFailsTheClose) {
  Progman progman(On(WindowsRelease::Windows31));
  const fs::path ini = progman.machine.host("C:\\WINDOWS\\PROGMAN.INI");
  // A PROGMAN.INI without the write bit is read-only to the file system, so the list of groups
  // cannot be written back.
  fs::permissions(ini, fs::perms::owner_write, fs::perm_options::remove);
  EXPECT_EQ(progman.deleteGroup(), kDdeWontPerform);
  EXPECT_EQ(progman.dde.setLinkMode(kWindow, kLinkNone), kPermissionDenied);
  EXPECT_EQ(progman.dde.setLinkMode(kWindow, kLinkNone), kNoError);
  // The group file must outlast the failed save. Were it deleted before the list was written,
  // PROGMAN.INI would go on naming a file that is gone.
  EXPECT_TRUE(progman.exists("C:\\WINDOWS\\CRAM-BOX.GRP"));
  EXPECT_TRUE(progman.journal.events.empty());
}

TEST(HostDdeTest, AStartMenuGroupKeepsTheUsersOwnFiles) {
  Progman progman(On(WindowsRelease::Windows95));
  const std::string group = "C:\\WINDOWS\\Start Menu\\Programs\\Cram-Box 2.2";
  // Shortcuts are told by extension in either case: .lnk, .url and .pif. Extras also gets a
  // document below and so must stay, while Empty holds only a shortcut and must go with it.
  for (const char* item : {"\\Help.url", "\\Zip DOS.PIF", "\\Extras\\Readme.lnk", "\\Empty\\Old.LNK"})
    WriteHost(progman.machine.host(group + item), "L");
  WriteHost(progman.machine.host(group + "\\My Notes.txt"), "mine");
  WriteHost(progman.machine.host(group + "\\Extras\\more notes.doc"), "mine too");
  ASSERT_EQ(progman.deleteGroup(), kNoError);

  for (const char* gone : {"\\Cram-Box.lnk", "\\Help.url", "\\Zip DOS.PIF", "\\Extras\\Readme.lnk", "\\Empty"})
    EXPECT_FALSE(progman.exists(group + gone)) << gone;
  EXPECT_EQ(ReadHost(progman.machine.host(group + "\\My Notes.txt")), "mine");
  EXPECT_EQ(ReadHost(progman.machine.host(group + "\\Extras\\more notes.doc")), "mine too");
  std::vector<std::string> told;
  for (const Event& e : progman.journal.events) told.push_back(e.kind + " " + e.text("path") + " " + e.text("reason"));
  // The change event has no reason, hence the space at the end of its line. The deletion is told
  // first, then the kept files, with the one inside Extras before the one beside it.
  EXPECT_EQ(told, (std::vector<std::string>{"change " + group + " ",
                                            "kept " + group + "\\Extras\\more notes.doc not-a-shortcut",
                                            "kept " + group + "\\My Notes.txt not-a-shortcut"}));
}

TEST(HostDdeTest, WaitsTheAcknowledgementOnTheClockOrTimesOutKeepingTheGroup) {
  struct Case {
    double ackDelay;
    Err result;
    double waited;
  };
  // An answer after exactly 10 seconds is still in time. At 10.5 the client idles only the 10 of
  // its timeout, then gives up with kDdeTimeout.
  for (const Case& c : {Case{3, kNoError, 3}, Case{10, kNoError, 10}, Case{10.5, kDdeTimeout, 10}}) {
    SCOPED_TRACE(c.ackDelay);
    MachineOptions options = On(WindowsRelease::Windows95);
    options.progmanAckDelay = c.ackDelay;
    Progman progman(options);
    EXPECT_EQ(progman.deleteGroup(), c.result);
    // One entry means that the client idles the whole wait in a single call rather than in small
    // steps.
    EXPECT_EQ(progman.clock.idled, std::vector<double>{c.waited});
    // A timeout must leave the group in place and the journal empty, so that the caller can take
    // the error to mean that nothing was deleted.
    EXPECT_EQ(progman.exists("C:\\WINDOWS\\Start Menu\\Programs\\Cram-Box 2.2"), c.result == kDdeTimeout);
    EXPECT_EQ(progman.journal.events.size(), c.result == kDdeTimeout ? 0u : 1u);
  }
}

TEST(HostDdeTest, RequestsNameTheGroupsAndWhereOneIsKeptChangingNothing) {
  struct Case {
    WindowsRelease windows;
    std::string groups, ours;
  };
  for (const Case& c : {Case{WindowsRelease::Windows31, "Main\r\nAccessories\r\nCram-Box 2.2\r\n", kGroupFile},
                        Case{WindowsRelease::Windows95, "Accessories\r\nCram-Box 2.2\r\n", kGroupFolder}}) {
    MachineOptions options = On(c.windows);
    options.progmanAckDelay = 3;
    Progman progman(options);
    // Starts with text in it, to show that an answer replaces what the caller's string held and is
    // not added to it.
    std::string data = "old";
    EXPECT_EQ(progman.request("GROUPS", data), kNoError);
    EXPECT_EQ(data, c.groups);
    EXPECT_TRUE(progman.clock.idled.empty()) << "the names come at once";
    EXPECT_EQ(progman.request("cram-box 2.2", data), kNoError);
    // The answer repeats the name as it was asked, not as it is stored: "cram-box 2.2" in quotes,
    // a comma, then the path in the case of the disk.
    EXPECT_EQ(data, "\"cram-box 2.2\"," + c.ours + "\r\n");
    EXPECT_EQ(progman.clock.idled, std::vector<double>{3}) << "a group takes Program Manager its time";
    EXPECT_EQ(progman.request("Cram-Box 2.1", data), kDdeWontPerform);
    EXPECT_EQ(data, "");
    EXPECT_TRUE(progman.exists(c.ours));
    EXPECT_TRUE(progman.journal.events.empty());
  }
}

TEST(HostDdeTest, ARequestNeedsTheConversationAndAnAnswerInTime) {
  MachineOptions slow = On(WindowsRelease::Windows31);
  slow.progmanAckDelay = 10.5;
  Progman progman(slow);
  std::string data;
  // Asked through dde itself, because request() would open the conversation first.
  EXPECT_EQ(progman.dde.linkRequest(kWindow, kGroupsItem, data), kDdeNoResponse) << "nothing opened yet";
  EXPECT_EQ(progman.request("Cram-Box 2.2", data), kDdeTimeout);
  EXPECT_EQ(progman.clock.idled, std::vector<double>{10});
  // A timeout is not held back for the close, unlike a deletion that could not be saved.
  EXPECT_EQ(progman.dde.setLinkMode(kWindow, kLinkNone), kNoError);
  // The list of groups needs no wait, so with this slow Program Manager the refusal can come only
  // from the closed link.
  EXPECT_EQ(progman.dde.linkRequest(kWindow, kGroupsItem, data), kDdeNoResponse);
}

TEST(HostDdeTest, TheConversationOpensOnlyWithARunningProgmanOnItsTopic) {
  MachineOptions notRunning = On(WindowsRelease::Windows31);
  notRunning.progmanRunning = false;
  Progman absent(notRunning);
  EXPECT_EQ(absent.open(), kDdeNoResponse);
  EXPECT_EQ(absent.dde.linkExecute(kWindow, kDeleteOurGroup), kDdeNoResponse);

  Progman progman(On(WindowsRelease::Windows31));
  EXPECT_EQ(progman.dde.linkExecute(kWindow, kDeleteOurGroup), kDdeNoResponse) << "nothing opened yet";
  EXPECT_EQ(progman.open("PROGMAN|Main"), kDdeNoResponse);
  EXPECT_EQ(progman.open("Shell|PROGMAN"), kDdeNoResponse);
  EXPECT_EQ(progman.open("progman|progman"), kNoError);
  // A link belongs to the window that opened it, so the open conversation of kWindow is of no use
  // to another name.
  EXPECT_EQ(progman.dde.linkExecute("RemoveC2", kDeleteOurGroup), kDdeNoResponse) << "another window's link";
  EXPECT_EQ(progman.dde.setLinkMode(kWindow, kLinkNone), kNoError);
  EXPECT_EQ(progman.dde.setLinkMode(kWindow, kLinkNone), kNoError) << "closing twice is no error";
  EXPECT_EQ(progman.dde.linkExecute(kWindow, kDeleteOurGroup), kDdeNoResponse);
  EXPECT_TRUE(progman.exists("C:\\WINDOWS\\CRAM-BOX.GRP"));
}

struct Refusal {
  // Becomes the end of the test's name, so it must be unique among the cases and hold only
  // letters, digits and underscores.
  const char* why;
  WindowsRelease windows;
  std::string command;
  // Changes the machine before the command; the path that must stay.
  std::function<void(const test::MadeMachine&)> setup;
  std::string kept;
};

class RefusedCommandTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedCommandTest, IsRefusedAndChangesNothing) {
  const Refusal& r = GetParam();
  Progman progman(On(r.windows));
  if (r.setup) r.setup(progman.machine);
  // Read after the setup, because group_not_listed rewrites this file and the comparison must
  // start from the rewritten text.
  const std::string progmanIni = ReadHost(progman.machine.host("C:\\WINDOWS\\PROGMAN.INI"));
  EXPECT_EQ(progman.deleteGroup(r.command), kDdeWontPerform);
  EXPECT_TRUE(progman.exists(r.kept));
  EXPECT_EQ(ReadHost(progman.machine.host("C:\\WINDOWS\\PROGMAN.INI")), progmanIni);
  EXPECT_TRUE(progman.journal.events.empty());
  EXPECT_TRUE(progman.clock.idled.empty()) << "a refusal comes at once";
}

// Each case names what a laxer reading of the command would destroy. In two_commands MAIN.GRP must
// stay, so not even the first command may run. "Cram-Box" is the start of a real folder's name.
// From C:\WINDOWS\Start Menu\Programs, three steps up and then WINDOWS would lead to the Windows
// directory itself.
INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedCommandTest,
    ::testing::Values(
        Refusal{"another_command", WindowsRelease::Windows31, "[ShowGroup(Cram-Box 2.2,1)]", {}, kGroupFile},
        Refusal{"unclosed", WindowsRelease::Windows31, "[DeleteGroup(Cram-Box 2.2)", {}, kGroupFile},
        Refusal{"two_commands", WindowsRelease::Windows31, "[DeleteGroup(Main)][DeleteGroup(Cram-Box 2.2)]", {},
                "C:\\WINDOWS\\MAIN.GRP"},
        Refusal{"no_such_group", WindowsRelease::Windows31, "[DeleteGroup(Cram-Box 2.1)]", {}, kGroupFile},
        Refusal{"no_such_folder", WindowsRelease::Windows95, "[DeleteGroup(Cram-Box)]", {}, kGroupFolder},
        Refusal{"a_path_for_a_name", WindowsRelease::Windows95, "[DeleteGroup(..\\..\\..\\WINDOWS)]", {},
                "C:\\WINDOWS\\WIN.INI"},
        Refusal{"a_file_for_a_folder", WindowsRelease::Windows95, "[DeleteGroup(Paint)]",
                [](const test::MadeMachine& m) { WriteHost(m.host("C:\\WINDOWS\\Start Menu\\Programs\\Paint"), "x"); },
                "C:\\WINDOWS\\Start Menu\\Programs\\Paint"},
        Refusal{"listed_file_without_header", WindowsRelease::Windows31, "[DeleteGroup(Cram-Box 2.2)]",
                [](const test::MadeMachine& m) {
                  // Everything but the signature fits: byte 22 gives 30 as the place of the name,
                  // and the name follows the 30 bytes of header. Only PMCX in place of PMCC can be
                  // the ground for refusing.
                  std::string fake(30, '\0');
                  fake.replace(0, 4, "PMCX");
                  fake[22] = 30;
                  WriteHost(m.host(kGroupFile), fake + "Cram-Box 2.2" + '\0');
                },
                kGroupFile},
        Refusal{"group_not_listed", WindowsRelease::Windows31, "[DeleteGroup(Cram-Box 2.2)]",
                [](const test::MadeMachine& m) {
                  // The group file stays on disk with its right name inside, so this shows that
                  // groups are looked for through the list and not by searching for .GRP files.
                  WriteHost(m.host("C:\\WINDOWS\\PROGMAN.INI"), "[Groups]\r\nGroup1=C:\\WINDOWS\\MAIN.GRP\r\n");
                },
                kGroupFile}),
    [](const auto& param) { return std::string(param.param.why); });

TEST(HostDdeTest, FindsTheGroupNameWhereverTheHeaderPutsIt) {
  Progman progman(On(WindowsRelease::Windows31));
  std::string grp(300, '\0');
  grp.replace(0, 4, "PMCC");
  grp[22] = 0x10;  // 0x0110 = 272
  grp[23] = 0x01;
  // The offset is stored low byte first, 0x10 + 0x01 * 256 = 272. The name's 12 characters end at
  // 283, and the zeros left from there to 299 terminate it.
  grp.replace(272, 12, "Cram-Box 2.2");
  WriteHost(progman.machine.host(kGroupFile), grp);
  EXPECT_EQ(progman.deleteGroup(), kNoError);
  EXPECT_FALSE(progman.exists(kGroupFile));
}

}  // namespace
}  // namespace removecb
