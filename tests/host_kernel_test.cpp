#include "host/host_kernel.h"

#include <gtest/gtest.h>

#include <string>

#include "host/host_version_library.h"

namespace removecb {
namespace {

using namespace std::string_literals;

unsigned Word(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

// Reads user.exe's version data the way start-up does: 256 bytes into a
// buffer of blanks.
std::string UserExeData(const MachineConfig& config, Err* error = nullptr) {
  HostVersionLibrary library(config);
  std::string buffer(256, ' ');
  Err e = library.GetFileVersionInfo("USER.exe", 0, 256, buffer);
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
    EXPECT_EQ(data.substr(at, 17), "FileVersion\0"s + version + '\0');
  }
}

TEST(HostVersionLibrary, BlockIsAVersionInfoWithItsFixedPart) {
  std::string data = UserExeData(MachineConfig{});
  EXPECT_EQ(data.substr(4, 16), "VS_VERSION_INFO\0"s);
  EXPECT_EQ(Word(data, 2), 52u);  // the fixed part's size
  EXPECT_EQ(data.substr(20, 4), "\xBD\x04\xEF\xFE"s);
  // File version 3.10 in the fixed part: minor word, then major word.
  EXPECT_EQ(Word(data, 28), 10u);
  EXPECT_EQ(Word(data, 30), 3u);
  EXPECT_NE(data.find("040904E4"), std::string::npos);
}

TEST(HostVersionLibrary, CopiesAtMostTheLengthAsked) {
  HostVersionLibrary library{MachineConfig{}};
  std::string buffer(256, ' ');
  ASSERT_EQ(library.GetFileVersionInfo("user.exe", 0, 10, buffer), kNoError);
  EXPECT_EQ(buffer.substr(4, 6), "VS_VER");
  EXPECT_EQ(buffer.substr(10), std::string(246, ' '));
}

TEST(HostVersionLibrary, OtherFilesLeaveTheBufferAlone) {
  HostVersionLibrary library{MachineConfig{}};
  std::string buffer(256, ' ');
  EXPECT_EQ(library.GetFileVersionInfo("gdi.exe", 0, 256, buffer), kNoError);
  EXPECT_EQ(buffer, std::string(256, ' '));
}

TEST(HostVersionLibrary, MissingLibraryRaisesDllErrorAndWritesNothing) {
  MachineConfig config;
  config.versionLibrary = false;
  Err error;
  EXPECT_EQ(UserExeData(config, &error), std::string(256, ' '));
  EXPECT_EQ(error, kDllLoadError);
}

}  // namespace
}  // namespace removecb
