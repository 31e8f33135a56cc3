/*
 * Checks Win32Kernel by comparing its results with direct Win32 calls, or with values the test has
 * prepared itself. Strings come back in buffers the caller has sized beforehand, so the tests look
 * at the returned count and the terminating zero as well as the text.
 */
#include "win32/win32_kernel.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "common/ansi.h"
#include "scratch_folder.h"

namespace removecb {
namespace {

using test::ScratchFolder;

TEST(Win32Kernel, WindowsDirectoryAsTheKernelGivesIt) {
  Win32Kernel kernel;
  std::string buffer(255, '\0');
  const unsigned n = kernel.windowsDirectory(buffer, 255);
  char expected[MAX_PATH + 1];
  ASSERT_EQ(n, GetWindowsDirectoryA(expected, sizeof expected));
  EXPECT_EQ(buffer.substr(0, n), std::string(expected));
  std::string small(4, '\0');
  // When the buffer is too small, the result is the size needed: C:\Windows would need 11, which
  // is above 4.
  EXPECT_GT(kernel.windowsDirectory(small, 4), 4u);
}

TEST(Win32Kernel, VersionWordHasTheWindowsAndDosVersionOfA16BitProgram) {
  Win32Kernel kernel;
  const std::uint32_t word = kernel.versionWord();
  // Shifts bind tighter than &. For example, 0x05000A03 gives Windows 3.10 and DOS major version
  // 5.
  const unsigned windowsMajor = word & 0xFF, windowsMinor = word >> 8 & 0xFF, dosMajor = word >> 24;
  EXPECT_EQ(windowsMajor, 3u);
  EXPECT_TRUE(windowsMinor == 10 || windowsMinor == 95) << windowsMinor;
  EXPECT_GE(dosMajor, 5u);
}

TEST(Win32Kernel, TemporaryFilesAreMadeInTheTemporaryFolderUnderNewNames) {
  Win32Kernel kernel;
  char temp[MAX_PATH + 1];
  ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
  std::string first(260, '#'), second(260, '#');
  ASSERT_NE(kernel.tempFileName(0, "cb", 0, first), 0u);
  ASSERT_NE(kernel.tempFileName(0, "cb", 0, second), 0u);
  // The buffer was filled with '#', so the first zero is the terminator written by the call.
  first.resize(first.find('\0'));
  second.resize(second.find('\0'));
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_TRUE(AnsiEqualNoCase(name.substr(0, std::string(temp).size() + 2), std::string(temp) + "cb")) << name;
    EXPECT_NE(GetFileAttributesA(name.c_str()), INVALID_FILE_ATTRIBUTES) << name;
    // These files lie outside any scratch folder, so the test deletes them itself.
    DeleteFileA(name.c_str());
  }
}

TEST(Win32Kernel, PrivateProfileValuesCutToTheBuffer) {
  ScratchFolder folder;
  folder.write("RemoveCb.inf", "[Paths]\r\nDestPath=C:\\CB\\\r\nLong=" + std::string(300, 'x') + "\r\n");
  Win32Kernel kernel;
  std::string buffer(225, '\0');
  // Section and key match without regard to case, and the count of 6 leaves out the terminator.
  EXPECT_EQ(kernel.privateProfileString("paths", "DESTPATH", "", buffer, 225, folder / "RemoveCb.inf"), 6);
  EXPECT_EQ(buffer.substr(0, 7), std::string("C:\\CB\\\0", 7));
  // 225 bytes hold 224 characters and the terminator.
  EXPECT_EQ(kernel.privateProfileString("Paths", "Long", "", buffer, 225, folder / "RemoveCb.inf"), 224);
  EXPECT_EQ(kernel.privateProfileString("Paths", "None", "", buffer, 225, folder / "RemoveCb.inf"), 0);
  EXPECT_EQ(kernel.privateProfileString("Paths", "DestPath", "", buffer, 225, folder / "missing.inf"), 0);
}

}  // namespace
}  // namespace removecb
