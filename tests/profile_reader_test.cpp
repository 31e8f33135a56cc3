#include "platform/profile_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "support/awkward_profiles.h"

namespace removecb {
namespace {

using test::ProfileCase;

class ProfileReaderTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileReaderTest, FindsWhatTheKernelFinds) {
  const ProfileCase& c = GetParam();
  // One byte more than size, marked, to see that nothing is written past size.
  std::string buffer(static_cast<size_t>(c.size) + 1, '#');
  int n = ReadProfileString(c.content, c.section, c.key, "FB", buffer, c.size);
  ASSERT_EQ(n, static_cast<int>(c.expected.size()));
  EXPECT_EQ(buffer.substr(0, static_cast<size_t>(n)), c.expected);
  EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
  EXPECT_EQ(buffer.back(), '#');
}

INSTANTIATE_TEST_SUITE_P(
    AwkwardFiles, ProfileReaderTest,
    testing::ValuesIn(test::AwkwardProfiles()),
    [](const testing::TestParamInfo<ProfileCase>& param) { return param.param.name; });

TEST(ProfileReaderBuffer, NeverWritesPastTheStringOrANonPositiveSize) {
  std::string shortBuffer(4, '#');
  EXPECT_EQ(ReadProfileString("[s]\nk=abcdef\n", "s", "k", "", shortBuffer, 255), 3);
  EXPECT_EQ(shortBuffer, std::string("abc\0", 4));

  std::string untouched = "##";
  EXPECT_EQ(ReadProfileString("[s]\nk=abc\n", "s", "k", "", untouched, 0), 0);
  EXPECT_EQ(ReadProfileString("[s]\nk=abc\n", "s", "k", "", untouched, -5), 0);
  EXPECT_EQ(untouched, "##");

  std::string none;
  EXPECT_EQ(ReadProfileString("[s]\nk=abc\n", "s", "k", "", none, 255), 0);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace removecb
