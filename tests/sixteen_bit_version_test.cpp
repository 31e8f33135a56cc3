#include "platform/sixteen_bit_version.h"

#include <gtest/gtest.h>

namespace removecb {
namespace {

struct VersionCase {
  const char* name;
  std::uint32_t win32;
  std::uint32_t sixteenBit;
};

class SixteenBitVersionTest : public testing::TestWithParam<VersionCase> {};

TEST_P(SixteenBitVersionTest, IsWhatA16BitProgramIsTold) {
  EXPECT_EQ(SixteenBitVersionWord(GetParam().win32), GetParam().sixteenBit);
}

// The high words of the 32-bit results are those Wine gives for its versions
// (a build number, and the top bit off Windows NT).
INSTANTIATE_TEST_SUITE_P(
    Versions, SixteenBitVersionTest,
    testing::Values(VersionCase{"Windows31Win32s", 0x80000A03, 0x06160A03},
                    VersionCase{"Windows95", 0xC0000004, 0x07005F03},
                    VersionCase{"Windows98", 0xC0000A04, 0x070A5F03},
                    VersionCase{"WindowsMe", 0xC0005A04, 0x08005F03},
                    VersionCase{"WindowsNt351", 0x04213303, 0x05000A03},
                    VersionCase{"WindowsNt4", 0x05650004, 0x05005F03},
                    VersionCase{"Windows7", 0x1DB10106, 0x05005F03},
                    VersionCase{"Windows10", 0x4A61000A, 0x05005F03}),
    [](const testing::TestParamInfo<VersionCase>& param) { return param.param.name; });

}  // namespace
}  // namespace removecb
