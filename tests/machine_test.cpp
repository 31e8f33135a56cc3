/*
 * Checks how LoadMachine turns a machine directory and its optional machine.ini into a
 * MachineConfig. Each test lays out a temporary MachineDir, writes settings or damages the
 * directory, and then loads it. Good input is judged by the config fields, including those derived
 * from other settings. Bad input must return false and leave an explanation in problem, which the
 * tests search for a telling phrase.
 */
#include "host/machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using test::MachineDir;

TEST(MachineTest, DefaultsWithoutMachineIni) {
  MachineDir machine;
  MachineConfig config;
  std::string problem;
  ASSERT_TRUE(LoadMachine(machine.root(), config, problem)) << problem;
  EXPECT_EQ(config.root, machine.root());
  EXPECT_EQ(config.windowsDirectory, "C:\\WINDOWS");
  EXPECT_EQ(config.version, "3.10");
  EXPECT_EQ(config.userExeVersion, "3.10");
  EXPECT_TRUE(config.versionLibrary);
  EXPECT_EQ(config.dosVersion, "6.22");
  EXPECT_EQ(config.temp, "C:\\WINDOWS\\TEMP");
  // Compares the whole map, so a drive other than C would fail as well.
  EXPECT_EQ(config.drives, (std::map<char, fs::path>{{'C', machine.root() / "drive_c"}}));
  EXPECT_TRUE(config.progmanRunning);
  EXPECT_EQ(config.progmanAckDelay, 0);
}

// Mixes what the parser must tolerate: CR LF endings, comments, blanks around keys and values, and
// section and key names in any case. Temp and UserExeVersion are left out so that they have to be
// derived.
TEST(MachineTest, SettingsWithCommentsBlanksAndDerivedDefaults) {
  MachineDir machine;
  // The mapped directory must exist before loading, since a drive mapped to a missing one is
  // refused.
  fs::create_directories(machine.root() / "disks" / "d");
  machine.writeMachineIni(
      "; a machine with Windows 95\r\n"
      "[windows]\r\n"
      "  directory = D:\\WIN95\\   ; trailing backslash dropped\r\n"
      "Version=3.95\r\n"
      "DosVersion = 7.00\r\n"
      "[DRIVES]\r\n"
      "c = drive_c\r\n"
      "d=disks/d\r\n"
      "[ProgramManager]\r\n"
      "Running = No\r\n"
      "AckDelay=2.5 ; slow\r\n");
  MachineConfig config;
  std::string problem;
  ASSERT_TRUE(LoadMachine(machine.root(), config, problem)) << problem;
  // The comment and the blanks go first, then the final backslash, which leaves D:\WIN95. The temp
  // directory follows from that as D:\WIN95\TEMP.
  EXPECT_EQ(config.windowsDirectory, "D:\\WIN95");
  EXPECT_EQ(config.temp, "D:\\WIN95\\TEMP");
  EXPECT_EQ(config.version, "3.95");
  // Derived from Version: 3.95 gives 4.00 here, while other versions such as 3.11 carry over
  // unchanged.
  EXPECT_EQ(config.userExeVersion, "4.00");
  EXPECT_EQ(config.dosVersion, "7.00");
  EXPECT_EQ(config.drives.at('D'), machine.root() / "disks" / "d");
  EXPECT_FALSE(config.progmanRunning);
  EXPECT_EQ(config.progmanAckDelay, 2.5);
}

// A given UserExeVersion wins over the derived one, so 3.95 stays 3.95 and does not become 4.00.
// An empty value, or one with just a comment after it, means there is no version library.
TEST(MachineTest, UserExeVersionGivenOrEmpty) {
  struct Case {
    const char* ini;
    bool library;
    const char* userExe;
  } cases[] = {
      {"[Windows]\nVersion=3.95\nUserExeVersion=3.95\n", true, "3.95"},
      {"[Windows]\nVersion=3.11\n", true, "3.11"},
      {"[Windows]\nUserExeVersion=\n", false, ""},
      {"[Windows]\nUserExeVersion=   ; none\n", false, ""},
  };
  for (const Case& c : cases) {
    MachineDir machine;
    machine.writeMachineIni(c.ini);
    MachineConfig config;
    std::string problem;
    ASSERT_TRUE(LoadMachine(machine.root(), config, problem)) << problem;
    EXPECT_EQ(config.versionLibrary, c.library) << c.ini;
    EXPECT_EQ(config.userExeVersion, c.userExe) << c.ini;
  }
}

// Each row breaks one rule and names a part of the message it must produce. A [Drives] section
// replaces the default mapping, so one that maps D alone leaves C unmapped and is refused. In
// drive_c/../../x the first ".." returns to the machine directory and the second leaves it.
TEST(MachineTest, BadSettingsAreExplained) {
  struct Case {
    const char* ini;
    const char* mentions;
  } cases[] = {
      {"[Windows]\nVersion=3.1\n", "line 2: \"3.1\" is not a version"},
      {"[Windows]\nDosVersion=six\n", "\"six\" is not a version"},
      {"[Windows]\nDirectory=WINDOWS\n", "not a full Windows path"},
      {"[Windows]\nDirectory=C:\\WIN*\n", "not a full Windows path"},
      {"[Windows]\nTemp=E:\\TEMP\n", "drive that [Drives] does not map"},
      {"[Windows]\nVersoin=3.10\n", "unknown setting VERSOIN"},
      {"[Window]\n", "unknown section"},
      {"[Windows\n", "line 1: a section header"},
      {"Version=3.10\n", "before the first [Section]"},
      {"[Windows]\njust text\n", "expected Key=Value"},
      {"[Windows]\nVersion=3.10\n[Windows]\nVersion=3.95\n", "set twice"},
      {"[Drives]\n1=drive_c\n", "not a drive letter"},
      {"[Drives]\nCD=drive_c\n", "not a drive letter"},
      {"[Drives]\nD=drive_c\n", "does not map drive C:"},
      {"[Drives]\nC=missing\n", "\"missing\" does not exist"},
      {"[Drives]\nC=../elsewhere\n", "must not climb out"},
      {"[Drives]\nC=drive_c/../../x\n", "must not climb out"},
      {"[Drives]\nC=/etc\n", "inside the machine directory"},
      {"[Drives]\nC=.\n", "inside the machine directory"},
      {"[Drives]\nC=link\n", "is a symbolic link"},
      {"[Drives]\nC=file\n", "is not a directory"},
      {"[ProgramManager]\nRunning=maybe\n", "yes or no"},
      {"[ProgramManager]\nAckDelay=-1\n", "number of seconds"},
      {"[ProgramManager]\nAckDelay=1s\n", "number of seconds"},
  };
  for (const Case& c : cases) {
    MachineDir machine;
    // The link points to a real directory, so the row that uses it can fail only for being a link.
    // The plain file below does the same for the row that needs something other than a directory.
    fs::create_directory_symlink(machine.root() / "drive_c", machine.root() / "link");
    std::ofstream(machine.root() / "file") << "";
    machine.writeMachineIni(c.ini);
    MachineConfig config;
    std::string problem;
    EXPECT_FALSE(LoadMachine(machine.root(), config, problem)) << c.ini;
    EXPECT_NE(problem.find(c.mentions), std::string::npos) << c.ini << " gave: " << problem;
    EXPECT_NE(problem.find("machine.ini"), std::string::npos) << problem;
  }
}

// The steps share one directory and build on each other, so their order matters.
TEST(MachineTest, UnusableMachineDirectories) {
  MachineDir machine;
  MachineConfig config;
  std::string problem;
  EXPECT_FALSE(LoadMachine(machine.root() / "nothing", config, problem));
  EXPECT_NE(problem.find("does not exist"), std::string::npos) << problem;

  std::ofstream(machine.root() / "plain") << "";
  EXPECT_FALSE(LoadMachine(machine.root() / "plain", config, problem));
  EXPECT_NE(problem.find("is not a directory"), std::string::npos) << problem;

  // A directory in place of machine.ini must be refused, not treated as if the settings were
  // absent.
  fs::create_directory(machine.root() / "machine.ini");
  EXPECT_FALSE(LoadMachine(machine.root(), config, problem));
  EXPECT_NE(problem.find("is not a regular file"), std::string::npos) << problem;

  // With this left in place the load would stop at machine.ini again. Once it is gone the defaults
  // apply, and they map C to the drive_c removed next.
  fs::remove(machine.root() / "machine.ini");
  fs::remove_all(machine.root() / "drive_c");
  EXPECT_FALSE(LoadMachine(machine.root(), config, problem));
  EXPECT_NE(problem.find("\"drive_c\" does not exist"), std::string::npos) << problem;
}

// machine.ini is that file or nothing: a link is never followed, so no line
// of what it points to reaches a message, and a FIFO does not hang the start.
TEST(MachineTest, MachineIniThatIsNoRegularFileIsRefusedUnread) {
  // Holds a word that occurs in none of the paths, so finding it in a message would prove that the
  // target was read.
  const std::string secret = "root:secret-hash:19000:0:99999:7:::";
  for (const char* kind : {"link to a file", "dangling link", "fifo"}) {
    SCOPED_TRACE(kind);
    MachineDir machine;
    const fs::path ini = machine.root() / "machine.ini";
    const fs::path target = machine.root() / "elsewhere";
    if (std::string(kind) == "fifo") {
      // Opening a FIFO to read normally waits for a writer, and none comes here, so a loader that
      // simply opened it would hang the test.
      ASSERT_EQ(mkfifo(ini.c_str(), 0600), 0);
    } else {
      // Just the first kind gets a target. For the dangling link nothing exists at the other end,
      // so a check that follows links would see no file and fall back to the defaults.
      if (std::string(kind) == "link to a file") std::ofstream(target) << secret << "\n";
      fs::create_symlink(target, ini);
    }
    MachineConfig config;
    std::string problem;
    EXPECT_FALSE(LoadMachine(machine.root(), config, problem));
    EXPECT_NE(problem.find("machine.ini: is not a regular file"), std::string::npos) << problem;
    EXPECT_EQ(problem.find("secret"), std::string::npos) << problem;
  }
}

}  // namespace
}  // namespace removecb
