/*
 * Runs the kernel and version-library classes against a directory tree that plays the machine's C:
 * drive. Each test builds a MachineConfig, gives it to the class under test together with a
 * HostFileSystem, calls it with a buffer and compares the returned number or error with the bytes
 * left in the buffer and, for temporary files, with what is on the disk. Buffers start filled with
 * NULs, blanks or '#' so that a check can tell written bytes from untouched ones. The kernel tests
 * mostly share a fixture that has a TEMP directory, while the version tests read user.exe's block
 * and pick it apart by offset.
 */
#include "host/host_kernel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "host/host_file_system.h"
#include "host/host_version_library.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

using namespace std::string_literals;

struct VersionCase {
  const char* windows;
  const char* dos;
  std::uint32_t expected;
};

TEST(HostKernelVersion, WindowsInTheLowWordDosInTheHigh) {
  test::MachineDir machine;
  HostFileSystem files(machine.config());
  // Each version part takes one byte. The low word holds the Windows major in its low byte and the
  // minor above it, so 3.10 is 0x0A03; the high word has the DOS major on top, so 6.22 is 0x0616.
  // "3.1" must give the same 0x0A03 as "3.10": a single minor digit counts as tens.
  for (const VersionCase& c : {VersionCase{"3.10", "6.22", 0x0616'0A03},
                               VersionCase{"3.95", "6.22", 0x0616'5F03},
                               VersionCase{"3.1", "7.10", 0x070A'0A03}}) {
    MachineConfig config;
    config.version = c.windows;
    config.dosVersion = c.dos;
    EXPECT_EQ(HostKernel(config, files).versionWord(), c.expected) << c.windows << " " << c.dos;
  }
}

class HostKernelTest : public testing::Test {
 protected:
  HostKernelTest() { machine_.makeDirectory("C:\\WINDOWS\\TEMP"); }

  // Reads into a buffer of NULs as the program does; the text before the count.
  std::string profile(std::string_view section, std::string_view key) {
    std::string buffer(255, '\0');
    // The returned count leaves out the closing NUL, so it can serve directly as the length of the
    // text.
    int n = kernel_.profileString(section, key, "none", buffer, 255);
    return buffer.substr(0, static_cast<size_t>(n));
  }
  std::string privateProfile(std::string_view file, std::string_view key) {
    std::string buffer(225, '\0');
    int n = kernel_.privateProfileString("Paths", key, "", buffer, 225, file);
    return buffer.substr(0, static_cast<size_t>(n));
  }
  // Takes the kernel as a parameter so that a test can also ask a second kernel working on the
  // same directory. The name ends at the first NUL, and the call's return value goes out through
  // number.
  static std::string tempFile(Kernel& kernel, unsigned& number) {
    std::string buffer(144, '\0');
    number = kernel.tempFileName(0, "cb", 0, buffer);
    return buffer.substr(0, buffer.find('\0'));
  }

  // The order of these members matters: each initialiser uses the ones above it, and destruction
  // in reverse keeps the directory until the kernel and file system are gone.
  test::MachineDir machine_;
  MachineConfig config_ = machine_.config();
  HostFileSystem files_{config_};
  HostKernel kernel_{config_, files_};
};

TEST_F(HostKernelTest, WindowsDirectoryAsConfigured) {
  std::string buffer(255, '\0');
  // On success the count excludes the NUL: "C:\WINDOWS" is 10 characters. The comparison below
  // takes 11 to include the NUL, which the s suffix keeps in the literal.
  ASSERT_EQ(kernel_.windowsDirectory(buffer, 255), 10u);
  EXPECT_EQ(buffer.substr(0, 11), "C:\\WINDOWS\0"s);

  // Too small a buffer: nothing written, the size needed returned.
  std::string small(10, '#');
  // Ten characters would fit but their NUL would not, so the answer is 11, this time with the NUL
  // counted.
  EXPECT_EQ(kernel_.windowsDirectory(small, 10), 11u);
  EXPECT_EQ(small, std::string(10, '#'));
}

TEST_F(HostKernelTest, ProfileStringReadsWinIniOfTheWindowsDirectory) {
  EXPECT_EQ(profile("Cram-Box", "Version"), "none");  // no WIN.INI yet
  machine_.writeFile("C:\\WINDOWS\\win.ini", "[windows]\r\nload=\r\n[Cram-Box]\r\nVersion=2.2\r\n");
  // Section and key match in any case. A key missing from a section that exists gives the default,
  // just as a missing file does.
  EXPECT_EQ(profile("cram-box", "VERSION"), "2.2");
  EXPECT_EQ(profile("Cram-Box", "CBPath"), "none");
}

TEST_F(HostKernelTest, PrivateProfileBareNameIsInTheWindowsDirectory) {
  // Two files of the same name hold different paths, so the value returned tells which of them was
  // read.
  machine_.writeFile("C:\\WINDOWS\\RemoveCb.inf", "[Paths]\nDestPath=c:\\cb\n");
  machine_.writeFile("C:\\WINDOWS\\INF\\RemoveCb.inf", "[Paths]\nDestPath=d:\\cb\n");
  EXPECT_EQ(privateProfile("REMOVECB.INF", "DestPath"), "c:\\cb");
  EXPECT_EQ(privateProfile("c:\\windows\\inf\\RemoveCb.inf", "DestPath"), "d:\\cb");
  EXPECT_EQ(privateProfile("c:\\windows\\inf\\missing.inf", "DestPath"), "");
}

TEST_F(HostKernelTest, TempFilesAreNewEmptyAndDistinct) {
  unsigned first = 0, second = 0;
  std::string a = tempFile(kernel_, first), b = tempFile(kernel_, second);
  const std::regex form(R"(C:\\WINDOWS\\TEMP\\CB[0-9A-F]{4}\.TMP)");
  ASSERT_TRUE(std::regex_match(a, form)) << a;
  ASSERT_TRUE(std::regex_match(b, form)) << b;
  EXPECT_NE(a, b);
  // The directory part with its last backslash takes 16 characters and "CB" two more, so the four
  // hex digits start at 18. They must spell the number that the call returned.
  EXPECT_EQ(std::stoul(a.substr(18, 4), nullptr, 16), first);
  EXPECT_EQ(std::stoul(b.substr(18, 4), nullptr, 16), second);
  for (const std::string& name : {a, b}) {
    ASSERT_TRUE(machine_.exists(name)) << name;
    EXPECT_EQ(machine_.readFile(name), "");
  }

  // A kernel that has made none yet still passes over the names in use.
  HostKernel fresh(config_, files_);
  unsigned third = 0;
  std::string c = tempFile(fresh, third);
  EXPECT_NE(third, 0u);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_TRUE(machine_.exists(c));
}

// Names taken by what the machine sees (a directory, a hidden file) or
// cannot see (a link, whose target stays untouched) are passed over.
TEST_F(HostKernelTest, TempFileNamesPassOverEveryNameTaken) {
  const std::filesystem::path target = machine_.root() / "target";
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // link to it is made.
  std::ofstream(target) << "kept";
  std::filesystem::create_symlink(target, machine_.host("C:\\WINDOWS\\TEMP\\CB0001.TMP"));
  machine_.makeDirectory("C:\\WINDOWS\\TEMP\\cb0002.tmp");
  machine_.writeFile("C:\\WINDOWS\\TEMP\\CB0003.TMP", "x", {.attributes = kAttrHidden});
  unsigned number = 0;
  // Numbers 1 to 3 are taken, one of them under a lower-case name, so 4 is the first one free.
  EXPECT_EQ(tempFile(kernel_, number), "C:\\WINDOWS\\TEMP\\CB0004.TMP");
  EXPECT_EQ(number, 4u);
  // The link must neither be replaced nor written through; the target's text is checked at the end
  // for the second.
  EXPECT_TRUE(std::filesystem::is_symlink(machine_.host("C:\\WINDOWS\\TEMP\\CB0001.TMP")));
  EXPECT_EQ(machine_.readFile("C:\\WINDOWS\\TEMP\\CB0003.TMP"), "x");
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

TEST_F(HostKernelTest, TempFileNameGrowsAShortBuffer) {
  std::string buffer;
  ASSERT_NE(kernel_.tempFileName(0, "cb", 0, buffer), 0u);
  // 16 characters of directory, "CB", four digits and ".TMP" make 26, and the NUL makes 27.
  EXPECT_EQ(buffer.size(), 27u);
  EXPECT_EQ(buffer.back(), '\0');
  EXPECT_TRUE(machine_.exists(buffer.substr(0, 26)));
}

TEST_F(HostKernelTest, TempFileNameOfTheCallersNumberIsOnlyFormed) {
  std::string buffer(144, '\0');
  // Only the first three letters of the prefix are used: "cbx1" gives CBX, followed by 1A2F. A
  // number other than zero is returned as it came and no file is made for it.
  EXPECT_EQ(kernel_.tempFileName(0, "cbx1", 0x1A2F, buffer), 0x1A2Fu);
  EXPECT_EQ(buffer.substr(0, buffer.find('\0')), "C:\\WINDOWS\\TEMP\\CBX1A2F.TMP");
  EXPECT_FALSE(machine_.exists("C:\\WINDOWS\\TEMP\\CBX1A2F.TMP"));
}

// Stays outside the fixture because the fixture's constructor makes the TEMP directory that has to
// be missing here.
TEST(HostKernelTempFailure, MissingTempDirectoryGivesZeroAndNoName) {
  test::MachineDir machine;
  MachineConfig config = machine.config();
  HostFileSystem files(config);
  HostKernel kernel(config, files);
  std::string buffer(144, '#');
  EXPECT_EQ(kernel.tempFileName(0, "cb", 0, buffer), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_TRUE(std::filesystem::is_empty(machine.host("C:\\")));
}

// Joins two bytes, low byte first: 0x34 0x00 gives 52. The casts keep bytes from 0x80 up from
// being sign-extended into the upper bits. The caller must make sure that at + 1 is inside the
// string.
unsigned Word(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Reads user.exe's version data the way start-up does: 256 bytes into a
// buffer of blanks.
std::string UserExeData(const MachineConfig& config, Err* error = nullptr) {
  test::MachineDir machine;
  // The file system uses this local machine's configuration, while the library gets the caller's,
  // so the version settings under test come from the argument.
  HostFileSystem files(machine.config());
  HostVersionLibrary library(config, files);
  std::string buffer(256, ' ');
  Err e = library.fileVersionInfo("USER.exe", 0, 256, buffer);
  if (error) *error = e;
  return buffer;
}

TEST(HostVersionLibrary, FileVersionValueFollowsItsNameAndNul) {
  for (const char* version : {"3.10", "4.00"}) {
    MachineConfig config;
    config.userExeVersion = version;
    Err error;
    std::string data = UserExeData(config, &error);
    EXPECT_EQ(error, kNoError);
    size_t at = data.find("FileVersion");
    ASSERT_NE(at, std::string::npos) << version;
    // 17 bytes are the 11 letters of the name, its NUL, four characters of version and the closing
    // NUL.
    EXPECT_EQ(data.substr(at, 17), "FileVersion\0"s + version + '\0');
  }
}

TEST(HostVersionLibrary, BlockIsAVersionInfoWithItsFixedPart) {
  std::string data = UserExeData(MachineConfig{});
  // Two 16-bit words come first, then the 15-letter key with its NUL, so the fixed part starts at
  // 4 + 16 = 20. It opens with the signature 0xFEEF04BD, stored low byte first.
  EXPECT_EQ(data.substr(4, 16), "VS_VERSION_INFO\0"s);
  EXPECT_EQ(Word(data, 2), 52u);  // the fixed part's size
  EXPECT_EQ(data.substr(20, 4), "\xBD\x04\xEF\xFE"s);
  // File version 3.10 in the fixed part: minor word, then major word.
  EXPECT_EQ(Word(data, 28), 10u);
  EXPECT_EQ(Word(data, 30), 3u);
  EXPECT_NE(data.find("040904E4"), std::string::npos);
}

TEST(HostVersionLibrary, CopiesAtMostTheLengthAsked) {
  const MachineConfig config;
  test::MachineDir machine;
  HostFileSystem files(machine.config());
  HostVersionLibrary library{config, files};
  std::string buffer(256, ' ');
  ASSERT_EQ(library.fileVersionInfo("user.exe", 0, 10, buffer), kNoError);
  // Of the ten bytes, four are the two leading words and six are letters of the key. The other 246
  // blanks must survive.
  EXPECT_EQ(buffer.substr(4, 6), "VS_VER");
  EXPECT_EQ(buffer.substr(10), std::string(246, ' '));
}

TEST(HostVersionLibrary, OtherFilesLeaveTheBufferAlone) {
  const MachineConfig config;
  test::MachineDir machine;
  HostFileSystem files(machine.config());
  HostVersionLibrary library{config, files};
  std::string buffer(256, ' ');
  // A file other than user.exe is no error here, so only the unchanged buffer tells the caller
  // that nothing was found.
  EXPECT_EQ(library.fileVersionInfo("gdi.exe", 0, 256, buffer), kNoError);
  EXPECT_EQ(buffer, std::string(256, ' '));
}

TEST(HostVersionLibrary, MissingLibraryRaisesDllErrorAndWritesNothing) {
  MachineConfig config;
  config.versionLibrary = false;
  Err error;
  // This call also fills error, so it has to come before the check of the error.
  EXPECT_EQ(UserExeData(config, &error), std::string(256, ' '));
  EXPECT_EQ(error, kDllLoadError);
}

}  // namespace
}  // namespace removecb
