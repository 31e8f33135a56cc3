/*
 * Checks fileVersionInfo against executables in ProgramFolder() and against files in a scratch
 * folder. Each test hands it a buffer of 256 blanks, so bytes that are still blank afterwards were
 * not written. The result code and the buffer are then checked separately, since success does not
 * mean that there was any version data.
 */
#include "win32/win32_version_library.h"

#include <gtest/gtest.h>

#include <string>

#include "scratch_folder.h"

namespace removecb {
namespace {

using test::ProgramFolder;
using test::ScratchFolder;

// What the program does: 256 blanks, then the text after "FileVersion" and
// its NUL.
std::string FileVersionAfter(const std::string& buffer) {
  const std::size_t at = buffer.find("FileVersion");
  // The name's 11 letters and its NUL make 12. Four characters hold "3.10" whole, but for "2.2"
  // they take in the closing NUL too.
  return at == std::string::npos ? std::string() : buffer.substr(at + 12, 4);
}

TEST(Win32VersionLibrary, GivesA32BitModulesDataIn16BitLayoutWithAnsiTexts) {
  for (const auto& [file, version] : {std::pair{"user_exe_310.exe", "3.10"}, std::pair{"user_exe_400.exe", "4.00"}}) {
    std::string buffer(256, ' ');
    Win32VersionLibrary library;
    ASSERT_EQ(library.fileVersionInfo(ProgramFolder() + file, 0, 256, buffer), kNoError) << file;
    EXPECT_EQ(buffer.size(), 256u);
    // In the 16-bit layout two 16-bit lengths come before the key, so it starts at byte 4; 15
    // letters and the NUL make 16.
    EXPECT_EQ(buffer.substr(4, 16), std::string("VS_VERSION_INFO\0", 16));
    EXPECT_EQ(FileVersionAfter(buffer), version) << file;
  }
}

TEST(Win32VersionLibrary, TheProgramCarriesItsVersion) {
  std::string buffer(256, ' ');
  Win32VersionLibrary library;
  ASSERT_EQ(library.fileVersionInfo(ProgramFolder() + "removecb.exe", 0, 256, buffer), kNoError);
  EXPECT_EQ(FileVersionAfter(buffer), std::string("2.2\0", 4));
}

TEST(Win32VersionLibrary, CopiesNoMoreThanAskedFor) {
  std::string buffer(256, ' ');
  Win32VersionLibrary library;
  ASSERT_EQ(library.fileVersionInfo(ProgramFolder() + "user_exe_310.exe", 0, 8, buffer), kNoError);
  // Only bytes 0 to 7 may change; the other 248 stay blank.
  EXPECT_EQ(buffer.substr(8), std::string(248, ' '));
}

TEST(Win32VersionLibrary, MissingFileRaisesFileNotFound) {
  ScratchFolder folder;
  std::string buffer(256, ' ');
  Win32VersionLibrary library;
  EXPECT_EQ(library.fileVersionInfo(folder / "user.exe", 0, 256, buffer), kFileNotFound);
  EXPECT_EQ(buffer, std::string(256, ' '));
}

TEST(Win32VersionLibrary, FileWithoutVersionDataLeavesTheBufferWithoutError) {
  ScratchFolder folder;
  folder.write("user.exe", "not a module at all");
  std::string buffer(256, ' ');
  Win32VersionLibrary library;
  EXPECT_EQ(library.fileVersionInfo(folder / "user.exe", 0, 256, buffer), kNoError);
  EXPECT_EQ(buffer, std::string(256, ' '));
}

}  // namespace
}  // namespace removecb
