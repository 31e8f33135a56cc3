// The tests of the Win32 services (tests/win32), run under Wine for each kind
// of Windows version: Win32s, the Windows 95 family and Windows NT. DDE's
// windows need an X display.
#include <gtest/gtest.h>

#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

class Win32ServicesUnderWine : public ::testing::TestWithParam<WindowsVersion> {};

TEST_P(Win32ServicesUnderWine, PassTheirTests) {
  WinePrefix prefix(GetParam(), true);
  std::string output;
  EXPECT_EQ(prefix.run({WindowsProgram("removecb_win32_tests").string()}, &output), 0) << output;
}

INSTANTIATE_TEST_SUITE_P(Versions, Win32ServicesUnderWine,
                         ::testing::Values(WindowsVersion::Win31, WindowsVersion::Win95, WindowsVersion::Default),
                         [](const ::testing::TestParamInfo<WindowsVersion>& param) {
                           return param.param == WindowsVersion::Win31   ? "Win31"
                                  : param.param == WindowsVersion::Win95 ? "Win95"
                                                                         : "Default";
                         });

}  // namespace
}  // namespace removecb::wine
