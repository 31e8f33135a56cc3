/*
 * Builds simulated Windows machines on the host's disk and checks that the files, INI entries and
 * registry keys in them agree with one another. The parameterised tests run once for Windows 3.1
 * and once for Windows 95. They build a machine in process through MadeMachine, turn Windows paths
 * into host paths with made.host, and read INI text through ReadHost and Profile. The command
 * tests at the end start the real program through a shell instead and judge it by its exit status
 * and by what it leaves on disk.
 */
#include "make_machine/machine_maker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "host/host_file_system.h"
#include "host/host_registry.h"
#include "platform/profile_reader.h"
#include "support/made_machine.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using machine::MachineOptions;
using machine::WindowsRelease;

// Binary mode keeps CR LF pairs as they are, which the line-ending test depends on. A file that
// cannot be opened gives an empty string, so its absence shows up in the caller's expectations and
// not here.
std::string ReadHost(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Profile(const std::string& content, std::string_view section, std::string_view key) {
  std::string buffer(255, '\0');
  int n = ReadProfileString(content, section, key, "<none>", buffer, 255);
  return buffer.substr(0, static_cast<std::size_t>(n));
}

// Sets the release alone and leaves the other options at their defaults. A caller that needs more,
// such as versionLibrary, changes the returned copy.
MachineOptions On(WindowsRelease windows) {
  MachineOptions options;
  options.windows = windows;
  return options;
}

class MachineMakerTest : public ::testing::TestWithParam<WindowsRelease> {};

// Checks the descriptor against the disk: the date or size it records for a file must be the one
// the machine's file system reports for it.
TEST_P(MachineMakerTest, EveryDescriptorEntryHoldsForTheFileItNames) {
  test::MadeMachine made(On(GetParam()));
  const machine::MachineLayout& layout = made.layout();
  HostFileSystem files(made.config());
  const std::string descriptor = ReadHost(made.host(layout.descriptor()));
  ASSERT_FALSE(descriptor.empty()) << layout.descriptor();

  EXPECT_EQ(Profile(descriptor, "Paths", "DestPath"), "C:\\CB\\");
  EXPECT_EQ(Profile(descriptor, "Paths", "PkzipPath"), "C:\\CB\\CB-ZIP\\");
  EXPECT_EQ(Profile(descriptor, "Versions", "WinVer"), GetParam() == WindowsRelease::Windows95 ? "4.00" : "3.10");
  EXPECT_EQ(Profile(descriptor, "Winini", "Unzip"), "");
  EXPECT_EQ(Profile(descriptor, "Winini", "Cram-Box"), "[Cram-Box]");
  EXPECT_EQ(Profile(descriptor, "Winini", "Extensions"), "ZIP=C:\\CB\\CRAM-BOX.EXE ^.ZIP");
  EXPECT_EQ(Profile(descriptor, "Winini", "Programs"), "CRAM-BOX.EXE=C:\\CB\\CRAM-BOX.EXE");
  // File28 is the last entry, so the next number must be absent. Together with the loop over 0 to
  // 28 this fixes the list at 29 entries.
  EXPECT_EQ(Profile(descriptor, "Files", "File29"), "<none>");

  int byDate = 0, bySize = 0;
  for (int i = 0; i <= 28; ++i) {
    const std::string entry = Profile(descriptor, "Files", "File" + std::to_string(i));
    SCOPED_TRACE(entry);
    const std::size_t comma = entry.find(',');
    // Has to stop the test here: with npos, comma + 1 wraps to 0 and the whole entry would be
    // taken as a size.
    ASSERT_NE(comma, std::string::npos);
    const std::string path = entry.substr(0, comma), expectation = entry.substr(comma + 1);
    // An entry is a path, a comma and either a date or a length in bytes. A slash marks the date:
    // "1/16/96 2:22:00 AM" has one, "741" has none.
    if (expectation.find('/') != std::string::npos) {
      ++byDate;
      EXPECT_EQ(expectation, "1/16/96 2:22:00 AM");
      FileTime time;
      ASSERT_EQ(files.modified(path, time), kNoError);
      EXPECT_EQ(time, (FileTime{1996, 1, 16, 2, 22, 0}));
    } else {
      ++bySize;
      std::uint64_t bytes = 0;
      ASSERT_EQ(files.length(path, bytes), kNoError);
      EXPECT_EQ(std::to_string(bytes), expectation);
    }
  }
  // The 11 dated and 18 sized entries add up to the 29 visited, so an entry that changes from one
  // kind to the other fails here even if its own check passes.
  EXPECT_EQ(byDate, 11);
  EXPECT_EQ(bySize, 18);
  EXPECT_EQ(Profile(descriptor, "Files", "File0"), "C:\\CB\\READ1ST.TXT,1/16/96 2:22:00 AM");
  EXPECT_EQ(Profile(descriptor, "Files", "File9"), "C:\\WINDOWS\\CB-SETUP.EXE,1/16/96 2:22:00 AM");
  EXPECT_EQ(Profile(descriptor, "Files", "File10"), "C:\\CB\\CB-ZIP\\README.DOC,741");
  EXPECT_EQ(Profile(descriptor, "Files", "File20"), "C:\\CB\\CB-ZIP\\PKZIP.EXE,42166");
  EXPECT_EQ(Profile(descriptor, "Files", "File26"), "C:\\CB\\CB-ZIP\\PKZ204G.EXE,202574");
  EXPECT_EQ(Profile(descriptor, "Files", "File28"), "C:\\CB\\REMOVECB.EXE,1/16/96 2:22:00 AM");
}

TEST_P(MachineMakerTest, WinIniHoldsTheProductsLinesAfterLookalikesInCrlfLines) {
  test::MadeMachine made(On(GetParam()));
  const std::string winIni = ReadHost(made.host("C:\\WINDOWS\\WIN.INI"));
  // Visits each line feed in turn; starting the next search at at + 1 keeps it from finding the
  // same one again.
  for (std::size_t at = winIni.find('\n'); at != std::string::npos; at = winIni.find('\n', at + 1))
    ASSERT_EQ(winIni[at - 1], '\r') << "a bare line feed at " << at;
  EXPECT_EQ(Profile(winIni, "Cram-Box", "Version"), "2.2");
  EXPECT_EQ(Profile(winIni, "Cram-Box", "CBPath"), "C:\\CB\\");
  EXPECT_EQ(Profile(winIni, "Cram-Box", "Unzip"), "0");
  EXPECT_EQ(Profile(winIni, "Extensions", "ZIP"), "C:\\CB\\CRAM-BOX.EXE ^.ZIP");
  EXPECT_EQ(Profile(winIni, "Extensions", "txt"), "notepad.exe ^.txt");
  EXPECT_EQ(Profile(winIni, "Programs", "CRAM-BOX.EXE"), "C:\\CB\\CRAM-BOX.EXE");
  // The first match of each line below must come before the product's own section. The line breaks
  // inside the search text make it match whole lines, so the hit is a lookalike in an earlier
  // section. A lookalike that is missing gives npos, the largest value, and fails the comparison
  // too.
  const std::size_t product = winIni.find("[Cram-Box]");
  EXPECT_LT(winIni.find("\nUnzip=0\r\n"), product);
  EXPECT_LT(winIni.find("\nVersion=2.2\r\n"), product);
  EXPECT_LT(winIni.find("AutoUnzip=0;"), product);
}

TEST_P(MachineMakerTest, EveryProductAndKeptPathIsThere) {
  test::MadeMachine made(On(GetParam()));
  for (const std::string& path : made.layout().productPaths()) EXPECT_TRUE(fs::exists(made.host(path))) << path;
  for (const std::string& path : made.layout().keptPaths()) EXPECT_TRUE(fs::exists(made.host(path))) << path;
  const bool w95 = GetParam() == WindowsRelease::Windows95;
  // The two releases differ in what they hold: Windows 95 has a shortcut and keeps the descriptor
  // in INF, Windows 3.1 has a group file and keeps it in the Windows directory. Each file is also
  // checked to be absent on the other release.
  EXPECT_EQ(fs::exists(made.host("C:\\WINDOWS\\CRAM-BOX.LNK")), w95);
  EXPECT_EQ(fs::exists(made.host("C:\\WINDOWS\\CRAM-BOX.GRP")), !w95);
  EXPECT_EQ(fs::exists(made.host("C:\\WINDOWS\\RemoveCb.inf")), !w95);
  EXPECT_EQ(fs::exists(made.host("C:\\WINDOWS\\INF\\RemoveCb.inf")), w95);
  for (const char* pif : {"C:\\CB\\CRAM-BOX.PIF", "C:\\WINDOWS\\CB.PIF", "C:\\WINDOWS\\CBVIEW.PIF",
                          "C:\\WINDOWS\\CBPKHELP.PIF", "C:\\WINDOWS\\CRAM-BOX.INI", "C:\\CB\\CRAM-BOX.GID",
                          "C:\\CB\\CB-ZIP\\CRAM-BOX.BAT"})
    EXPECT_TRUE(fs::is_regular_file(made.host(pif))) << pif;
}

TEST_P(MachineMakerTest, TheRegistryHoldsTheAssociationAndAnotherProgramsKeys) {
  test::MadeMachine made(On(GetParam()));
  HostRegistry registry(made.config());
  // Cuts the value at its first NUL. If none was written, the padding of spaces stays in the
  // result and the comparison fails. EXPECT is used because a gtest ASSERT cannot stand in a
  // function that returns a value.
  auto query = [&](std::string_view key) {
    std::string buffer(500, ' ');
    long length = 500;
    EXPECT_EQ(registry.queryValue(kClassesRoot, key, buffer, length), kRegSuccess) << key;
    return buffer.substr(0, buffer.find('\0'));
  };
  EXPECT_EQ(query(".zip"), "Cram-Box_auto_file");
  EXPECT_EQ(query(".zip\\shell\\open\\command"), "C:\\CB\\CRAM-BOX.EXE %1");
  EXPECT_EQ(query("Cram-Box_auto_file"), "Cram-Box Archive");
  EXPECT_EQ(query("Cram-Box_auto_file\\shell\\open\\command"), "C:\\CB\\CRAM-BOX.EXE %1");
  EXPECT_EQ(query(".txt"), "txtfile");
}

INSTANTIATE_TEST_SUITE_P(Releases, MachineMakerTest,
                         ::testing::Values(WindowsRelease::Windows31, WindowsRelease::Windows95),
                         [](const auto& param) {
                           // gtest appends this to the test name, so it must be unique and made of
                           // letters, digits or underscores.
                           return std::string(param.param == WindowsRelease::Windows95 ? "Windows95" : "Windows31");
                         });

TEST(MachineMakerGroupsTest, GroupFilesNameTheirGroupAtTheOffsetInTheHeader) {
  test::MadeMachine made(On(WindowsRelease::Windows31));
  const std::string progman = ReadHost(made.host("C:\\WINDOWS\\PROGMAN.INI"));
  const std::pair<const char*, const char*> groups[] = {
      {"Group1", "Main"}, {"Group2", "Accessories"}, {"Group3", "Cram-Box 2.2"}};
  for (const auto& [key, name] : groups) {
    const std::string file = Profile(progman, "Groups", key);
    const std::string grp = ReadHost(made.host(file));
    // Bytes 22 and 23 are read below, so the header must be at least 24 bytes long.
    ASSERT_GE(grp.size(), 24u) << file;
    EXPECT_EQ(grp.substr(0, 4), "PMCC");
    // A 16-bit offset with the low byte first: bytes 0x90 0x01 give 0x0190, or 400. The casts keep
    // a byte of 0x80 or more from turning negative and spoiling the result.
    const std::size_t offset = static_cast<unsigned char>(grp[22]) | static_cast<unsigned char>(grp[23]) << 8;
    EXPECT_EQ(std::string(grp.c_str() + offset), name);
  }
  EXPECT_EQ(Profile(progman, "Groups", "Group3"), "C:\\WINDOWS\\CRAM-BOX.GRP");
}

TEST(MachineMakerSettingsTest, MachineIniFollowsTheOptions) {
  struct Case {
    WindowsRelease windows;
    bool versionLibrary;
    const char* version;
    const char* userExe;
  };
  // Windows 95 reports 3.95 as its version while its user.exe carries 4.00. Without the version
  // library the entry stays but is empty, which Profile tells apart from a missing one.
  for (const Case& c : {Case{WindowsRelease::Windows31, true, "3.10", "3.10"},
                        Case{WindowsRelease::Windows95, true, "3.95", "4.00"},
                        Case{WindowsRelease::Windows95, false, "3.95", ""}}) {
    MachineOptions options = On(c.windows);
    options.versionLibrary = c.versionLibrary;
    test::MadeMachine made(options);
    const std::string ini = ReadHost(made.dir() / "machine.ini");
    EXPECT_EQ(Profile(ini, "Windows", "Version"), c.version);
    EXPECT_EQ(Profile(ini, "Windows", "UserExeVersion"), c.userExe) << "present even when empty";
    EXPECT_EQ(Profile(ini, "Windows", "Directory"), "C:\\WINDOWS");
    EXPECT_EQ(Profile(ini, "Drives", "C"), "drive_c");
    EXPECT_EQ(Profile(ini, "ProgramManager", "Running"), "yes");
  }
}

class MakeMachineCommandTest : public ::testing::Test {
 protected:
  // The arguments are shell text, so callers put paths in single quotes to keep backslashes and
  // spaces intact. Gives the exit status, or -1 if the command did not exit normally, as when a
  // signal ends it.
  int run(const std::string& arguments) {
    const std::string command = std::string(MAKE_MACHINE_BINARY) + " " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  test::MachineDir temp;
};

TEST_F(MakeMachineCommandTest, WritesAMachineWithTheInstallationDirectoryOnAnotherDrive) {
  const fs::path dir = temp.root() / "m";
  // Windows stays on C while the product goes to D, so the checks below look for the program under
  // drive_d and for the descriptor and WIN.INI under drive_c.
  ASSERT_EQ(run("--windows 95 --no-version-library --install-dir 'D:\\APPS\\CB' '" + dir.string() + "'"), 0);
  const std::string ini = ReadHost(dir / "machine.ini");
  EXPECT_EQ(Profile(ini, "Drives", "D"), "drive_d");
  EXPECT_EQ(Profile(ini, "Windows", "UserExeVersion"), "");
  EXPECT_TRUE(fs::is_regular_file(dir / "drive_d/APPS/CB/CB-ZIP/PKZIP.EXE"));
  const std::string descriptor = ReadHost(dir / "drive_c/WINDOWS/INF/RemoveCb.inf");
  EXPECT_EQ(Profile(descriptor, "Paths", "DestPath"), "D:\\APPS\\CB\\");
  EXPECT_EQ(Profile(ReadHost(dir / "drive_c/WINDOWS/WIN.INI"), "Cram-Box", "CbPath"), "D:\\APPS\\CB\\");

  EXPECT_EQ(run("'" + dir.string() + "'"), 1) << "a machine is never written over another";
}

// Status 2 means the command line itself was refused: no directory, an unknown release, an install
// path without a drive, an unknown option. Status 1 means the arguments were readable but the
// machine could not be made.
TEST_F(MakeMachineCommandTest, RefusesBadArguments) {
  const std::string dir = "'" + (temp.root() / "m").string() + "'";
  EXPECT_EQ(run(""), 2);
  EXPECT_EQ(run("--windows 98 " + dir), 2);
  EXPECT_EQ(run("--install-dir CB " + dir), 2);
  EXPECT_EQ(run("--colour " + dir), 2);
  // From m/drive_c the first ".." leads to m and the second to temp.root(), so a path followed
  // blindly would create the ESCAPE looked for below.
  EXPECT_EQ(run("--install-dir 'C:\\..\\..\\ESCAPE' " + dir), 1) << "no name may climb out of the machine";
  EXPECT_FALSE(fs::exists(temp.root() / "ESCAPE"));
}

}  // namespace
}  // namespace removecb
