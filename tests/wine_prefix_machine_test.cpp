// A Wine prefix given as the machine directory: what it is recognised by,
// its drives, its settings, and machine.ini over them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "host/machine.h"
#include "support/lock_holder.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;

// A prefix as wineboot leaves it, in a fresh folder: the two registry
// files, dosdevices/c: -> ../drive_c and z: -> /, and the user alice.
class FakePrefix {
 public:
  FakePrefix() {
    fs::create_directories(root() / "dosdevices");
    fs::create_directories(root() / "drive_c/windows");
    fs::create_directories(root() / "drive_c/users/Public");
    fs::create_directories(root() / "drive_c/users/alice/Temp");
    write("system.reg", "WINE REGISTRY Version 2\n");
    write("user.reg", "WINE REGISTRY Version 2\n");
    link("c:", "../drive_c");
    link("z:", "/");
  }
  const fs::path& root() const { return dir_.root(); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(root() / name, std::ios::binary) << text;
  }
  void link(const std::string& drive, const std::string& target) const {
    fs::create_symlink(target, root() / "dosdevices" / drive);
  }

 private:
  test::MachineDir dir_;
};

MachineConfig Loaded(const FakePrefix& prefix) {
  MachineConfig config;
  std::string problem;
  EXPECT_TRUE(LoadMachine(prefix.root(), config, problem)) << problem;
  return config;
}

TEST(WinePrefixMachine, SettingsOfAFreshPrefix) {
  FakePrefix prefix;
  fs::rename(prefix.root() / "drive_c/users/alice", prefix.root() / "drive_c/users/Jos\u00e9");
  const MachineConfig config = Loaded(prefix);
  EXPECT_TRUE(config.winePrefix);
  EXPECT_EQ(config.registryFile(), prefix.root() / "system.reg");
  EXPECT_EQ(config.windowsDirectory, "C:\\windows");
  // Wine 8's default, Windows 7, as a 16-bit program is told it.
  EXPECT_EQ(config.version, "3.95");
  EXPECT_EQ(config.dosVersion, "5.00");
  EXPECT_TRUE(config.userExeFromFiles);
  // The only user's, in ANSI as the machine spells it.
  EXPECT_EQ(config.temp, "C:\\users\\Jos\xE9\\Temp");
  EXPECT_EQ(config.programsFolder, "C:\\users\\Jos\xE9\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(config.drives, (std::map<char, fs::path>{{'C', prefix.root() / "drive_c"}}));
}

// user.reg with the keys given, as Wine writes them.
std::string UserReg(const std::string& keys) {
  return "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n" + keys;
}

std::string WineVersionKey(const std::string& name) {
  return "\n[Software\\\\Wine] 1798179798\n#time=1dd94386eaef7bc\n\"Version\"=\"" + name + "\"\n";
}

// As the Windows build is told under Wine: Windows 95 and every later
// version 3.95, NT 3.51 3.10; the name as Wine spells it, or Wine's default.
TEST(WinePrefixMachine, VersionFromUserReg) {
  struct Case {
    std::string name;
    const char* windows;
    const char* dos;
  };
  for (const Case& c : {Case{"win31", "3.10", "6.22"}, Case{"win95", "3.95", "7.00"}, Case{"win98", "3.95", "7.10"},
                        Case{"winme", "3.95", "8.00"}, Case{"win30", "3.00", "6.22"}, Case{"nt351", "3.10", "5.00"},
                        Case{"nt40", "3.95", "5.00"}, Case{"winxp", "3.95", "5.00"}, Case{"win10", "3.95", "5.00"},
                        Case{"WIN31", "3.95", "5.00"}, Case{"win3.1", "3.95", "5.00"}}) {
    SCOPED_TRACE(c.name);
    FakePrefix prefix;
    prefix.write("user.reg", UserReg(WineVersionKey(c.name)));
    const MachineConfig config = Loaded(prefix);
    EXPECT_EQ(config.version, c.windows);
    EXPECT_EQ(config.dosVersion, c.dos);
  }
}

// A version set for the program itself comes first, when Wine knows it.
TEST(WinePrefixMachine, VersionSetForTheProgramFirst) {
  for (const auto& [own, windows] : {std::pair{"win31", "3.10"}, std::pair{"win3.1", "3.95"}}) {
    SCOPED_TRACE(own);
    FakePrefix prefix;
    prefix.write("user.reg", UserReg(WineVersionKey("win95") +
                                     "\n[Software\\\\Wine\\\\AppDefaults\\\\RemoveCB.exe] 1798179798\n"
                                     "\"Version\"=\"" + own + "\"\n"));
    EXPECT_EQ(Loaded(prefix).version, windows);
  }
}

// The temporary folder is GetTempPath's (TMP, else TEMP); the Start Menu is
// the one Shell Folders names, whoever the users are. Texts that are no
// full path on a drive of the prefix are passed over.
TEST(WinePrefixMachine, TemporaryFolderAndStartMenuFromUserReg) {
  FakePrefix prefix;
  fs::create_directories(prefix.root() / "drive_c/users/bob");
  prefix.write("user.reg", UserReg(
      "\n[Environment] 1798179798\n\"TEMP\"=\"C:\\\\users\\\\bob\\\\Temp\"\n"
      "\"TMP\"=str(2):\"%USERPROFILE%\\\\Temp\"\n"
      "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Explorer\\\\Shell Folders] 1798179798\n"
      "\"Programs\"=\"C:\\\\users\\\\bob\\\\Start Menu\\\\Programs\\\\\"\n"));
  const MachineConfig config = Loaded(prefix);
  EXPECT_EQ(config.temp, "C:\\users\\bob\\Temp");
  EXPECT_EQ(config.programsFolder, "C:\\users\\bob\\Start Menu\\Programs");
}

TEST(WinePrefixMachine, UserRegThatCannotBeReadIsAUsageError) {
  for (const char* text : {"", "REGEDIT4\n", "WINE REGISTRY Version 2\n[Software\\\\Wine\n"}) {
    SCOPED_TRACE(text);
    FakePrefix prefix;
    prefix.write("user.reg", text);
    MachineConfig config;
    std::string problem;
    EXPECT_FALSE(LoadMachine(prefix.root(), config, problem));
    EXPECT_NE(problem.find("user.reg"), std::string::npos) << problem;
  }
}

// Only a link that leads, on its text alone, to a real folder inside the
// prefix is a drive.
TEST(WinePrefixMachine, DrivesFromDosdevices) {
  FakePrefix prefix;
  const fs::path outside = prefix.root().parent_path();
  fs::create_directories(prefix.root() / "drive_d");
  fs::create_directories(prefix.root() / "disks/e");
  fs::create_symlink(outside, prefix.root() / "disks/out");
  prefix.link("d:", "../drive_d");
  prefix.link("e:", (prefix.root() / "disks/e").string());   // absolute, inside
  prefix.link("f:", "../../" + outside.filename().string());  // climbs out
  prefix.link("g:", "../disks/out");                           // through a link
  prefix.link("h:", "../system.reg");                          // not a folder
  prefix.link("i:", "..");                                     // the prefix itself
  prefix.link("j:", "../missing");
  prefix.link("d::", "/dev/sda1");                             // a device, no drive
  fs::create_directory(prefix.root() / "dosdevices/k:");       // no link
  const MachineConfig config = Loaded(prefix);
  EXPECT_EQ(config.drives, (std::map<char, fs::path>{{'C', prefix.root() / "drive_c"},
                                                      {'D', prefix.root() / "drive_d"},
                                                      {'E', prefix.root() / "disks/e"}}));
}

TEST(WinePrefixMachine, DriveCThatLeadsNowhereIsAUsageError) {
  for (const char* target : {"", "/", "../drive_c/../..", "../nowhere"}) {
    SCOPED_TRACE(target);
    FakePrefix prefix;
    fs::remove(prefix.root() / "dosdevices/c:");
    if (*target) prefix.link("c:", target);
    MachineConfig config;
    std::string problem;
    EXPECT_FALSE(LoadMachine(prefix.root(), config, problem));
    EXPECT_NE(problem.find("dosdevices/c:"), std::string::npos) << problem;
    EXPECT_NE(problem.find(prefix.root().string()), std::string::npos) << problem;
  }
}

// What makes a prefix: both registry files and dosdevices/, none a link;
// without them it is a machine directory as any other (drive_c, no drive Z:).
TEST(WinePrefixMachine, RecognisedOnlyWithItsThreeParts) {
  for (const char* missing : {"system.reg", "user.reg", "dosdevices"}) {
    SCOPED_TRACE(missing);
    FakePrefix prefix;
    const fs::path part = prefix.root() / missing;
    fs::rename(part, prefix.root() / "moved");
    fs::create_symlink(prefix.root() / "moved", part);
    const MachineConfig config = Loaded(prefix);
    EXPECT_FALSE(config.winePrefix);
    EXPECT_EQ(config.version, "3.10");
    EXPECT_EQ(config.windowsDirectory, "C:\\WINDOWS");
  }
}

TEST(WinePrefixMachine, ItsDriveCGivenAloneNamesThePrefix) {
  FakePrefix prefix;
  MachineConfig config;
  std::string problem;
  EXPECT_FALSE(LoadMachine(prefix.root() / "drive_c", config, problem));
  EXPECT_NE(problem.find("give the prefix itself, --machine " + prefix.root().string() + ")"), std::string::npos)
      << problem;
}

TEST(WinePrefixMachine, MachineIniOverridesEachSettingItGives) {
  FakePrefix prefix;
  fs::create_directories(prefix.root() / "other");
  fs::create_directories(prefix.root() / "drive_d");
  prefix.link("d:", "../drive_d");
  prefix.write("machine.ini",
               "[Windows]\nVersion=3.10\nUserExeVersion=3.10\n[Drives]\nC=other\n[ProgramManager]\nRunning=no\n");
  const MachineConfig config = Loaded(prefix);
  EXPECT_EQ(config.version, "3.10");
  EXPECT_FALSE(config.userExeFromFiles);
  EXPECT_EQ(config.userExeVersion, "3.10");
  EXPECT_FALSE(config.progmanRunning);
  EXPECT_EQ(config.drives.at('C'), prefix.root() / "other");
  EXPECT_EQ(config.drives.at('D'), prefix.root() / "drive_d");
  // What it does not give stays the prefix's.
  EXPECT_EQ(config.windowsDirectory, "C:\\windows");
  EXPECT_EQ(config.temp, "C:\\users\\alice\\Temp");
  EXPECT_EQ(config.dosVersion, "5.00");
}

// Debian's Wine keeps the server's directory in a folder of the temporary
// directory that the prefix's file wineserver names; the server holds an
// fcntl lock on the file lock in it.
TEST(WinePrefixMachine, RefusedWhileItsServerHoldsTheLock) {
  FakePrefix prefix;
  test::MachineDir temporary;
  struct stat status {};
  ASSERT_EQ(stat(prefix.root().c_str(), &status), 0);
  char server[64];
  std::snprintf(server, sizeof server, "server-%llx-%llx", static_cast<unsigned long long>(status.st_dev),
                static_cast<unsigned long long>(status.st_ino));
  const fs::path directory = temporary.root() / "wine-AbC123" / server;
  fs::create_directories(directory);
  std::ofstream(directory / "lock") << "";
  prefix.write("wineserver", "wine-AbC123");
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  setenv("TMPDIR", temporary.root().c_str(), 1);
  MachineConfig config;
  std::string problem;
  {
    test::LockHolder wineserver(directory / "lock", test::LockHolder::kFcntl);
    EXPECT_FALSE(LoadMachine(prefix.root(), config, problem));
    EXPECT_NE(problem.find("wineserver -k"), std::string::npos) << problem;
    EXPECT_NE(problem.find(prefix.root().string()), std::string::npos) << problem;
  }
  EXPECT_TRUE(LoadMachine(prefix.root(), config, problem)) << problem;
  if (before) setenv("TMPDIR", saved.c_str(), 1);
  else unsetenv("TMPDIR");
}

}  // namespace
}  // namespace removecb
