/*
 * Checks ReadProfileString, which looks up a key of a section in INI text and copies the value, or
 * the fallback, into a caller's buffer. A table of awkward contents runs through one parameterized
 * test, which compares the returned length, the text, the terminator and a marker byte behind the
 * allowed size. A separate test covers buffers shorter than the size claimed and sizes of zero or
 * less. The return value is the number of characters copied, without the terminator.
 */
#include "platform/profile_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace removecb {
namespace {

struct ProfileCase {
  const char* name;
  std::string content;
  const char* section;
  const char* key;
  std::string expected;  // fallback "FB" when the key is not found
  // The terminator counts towards this size: 255 leaves room for 254 characters, and 225 for 224.
  int size = 255;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the struct's raw bytes.
void PrintTo(const ProfileCase& c, std::ostream* out) { *out << c.name; }

// Longer than the sizes in the table, so a value made of it has to be cut.
const std::string kLong300(300, 'x');

class ProfileReaderTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileReaderTest, FindsWhatTheKernelFinds) {
  const ProfileCase& c = GetParam();
  // One byte more than size, marked, to see that nothing is written past size.
  std::string buffer(static_cast<size_t>(c.size) + 1, '#');
  int n = ReadProfileString(c.content, c.section, c.key, "FB", buffer, c.size);
  // An assertion rather than an expectation, because n is used as an index and a length below.
  ASSERT_EQ(n, static_cast<int>(c.expected.size()));
  EXPECT_EQ(buffer.substr(0, static_cast<size_t>(n)), c.expected);
  EXPECT_EQ(buffer[static_cast<size_t>(n)], '\0');
  EXPECT_EQ(buffer.back(), '#');
}

// Two rows need tracing. In BracketAfterOtherTextIsNoHeader neither "x [s]" nor a bracket after a
// carriage return opens the section, but blanks and tabs before it are allowed, so the answer is
// 3. In FirstOfRepeatedSections the search ends with the first [s], so k=2 under [S] is not
// reached and the fallback comes back. The literal in EofMarkEndsValue is split because "\x1A"
// would otherwise take the following c and d as further hex digits.
INSTANTIATE_TEST_SUITE_P(
    AwkwardFiles, ProfileReaderTest,
    testing::Values(
        ProfileCase{"LetterCaseOfNames", "[CRAM-BOX]\ncbpath=d:\\cb\n", "Cram-Box", "CBPath", "d:\\cb"},
        ProfileCase{"AnsiLetterCase", "[\xC4rger]\n\xDC=1\n", "\xE4rger", "\xFC", "1"},
        ProfileCase{"BlanksAroundNamesAndValue", "  [Paths]  \n \tDestPath \t=  c:\\cb \t\n", "Paths",
                    "DestPath", "c:\\cb"},
        ProfileCase{"BlanksInsideBrackets", "[ \tCram-Box  ]\nVersion=2.2\n", "Cram-Box", "Version", "2.2"},
        ProfileCase{"BlanksInsideValueKept", "[s]\nk= a  b \n", "s", "k", "a  b"},
        ProfileCase{"DoubleQuotesDropped", "[s]\nk= \" a b \" \n", "s", "k", " a b "},
        ProfileCase{"SingleQuotesDropped", "[s]\nk='x'\n", "s", "k", "x"},
        ProfileCase{"UnmatchedQuotesKept", "[s]\nk=\"x'\n", "s", "k", "\"x'"},
        ProfileCase{"LoneQuoteKept", "[s]\nk=\"\n", "s", "k", "\""},
        ProfileCase{"CommentLinesPassedOver", "[s]\n;k=1\n  ; k=2\nk=3\n", "s", "k", "3"},
        ProfileCase{"CommentedSectionIsNoSection", ";[s]\nk=1\n", "s", "k", "FB"},
        ProfileCase{"InlineCommentKept", "[s]\nk=1 ; one\n", "s", "k", "1 ; one"},
        ProfileCase{"FirstOfRepeatedKeys", "[s]\nk=1\nK=2\n", "s", "k", "1"},
        ProfileCase{"FirstOfRepeatedSections", "[s]\na=1\n[t]\nk=9\n[S]\nk=2\n", "s", "k", "FB"},
        ProfileCase{"KeyInOtherSectionNotFound", "[t]\nk=1\n[s]\nj=2\n", "s", "k", "FB"},
        ProfileCase{"KeysBeforeAnySectionIgnored", "k=0\n[s]\nk=1\n", "s", "k", "1"},
        ProfileCase{"BracketInValueIsNoHeader", "[s]\nj=[t]\n k=1\n\t[t]\nk=2\n", "s", "k", "1"},
        ProfileCase{"BracketAfterOtherTextIsNoHeader", "x [s]\nk=1\n\r[s]\nk=2\n \t[s]\nk=3\n", "s", "k", "3"},
        ProfileCase{"LineWithoutEqualsIsNoKey", "[s]\nk\nk=1\n", "s", "k", "1"},
        ProfileCase{"KeyNameIsWholeName", "[s]\nkey=1\nk=2\n", "s", "k", "2"},
        ProfileCase{"ValueKeepsLaterEquals", "[s]\nk=a=b\n", "s", "k", "a=b"},
        ProfileCase{"EmptyValue", "[Paths]\nDestPath=\n", "Paths", "DestPath", ""},
        ProfileCase{"BlankValue", "[Paths]\nDestPath=  \t\n", "Paths", "DestPath", ""},
        ProfileCase{"MissingSection", "[t]\nk=1\n", "s", "k", "FB"},
        ProfileCase{"MissingKey", "[s]\nj=1\n", "s", "k", "FB"},
        ProfileCase{"EmptyContent", "", "s", "k", "FB"},
        ProfileCase{"CrLfLineEnds", "[s]\r\nj=0\r\nk=1\r\n", "s", "k", "1"},
        ProfileCase{"LastLineWithoutLineEnd", "[s]\nk=1", "s", "k", "1"},
        ProfileCase{"EofMarkEndsFile", "[s]\nj=0\n\x1Ak=1\n", "s", "k", "FB"},
        ProfileCase{"EofMarkEndsValue", "[s]\nk=ab\x1A" "cd\n", "s", "k", "ab"},
        ProfileCase{"DescriptorValueCut", "[Paths]\nDestPath=" + kLong300 + "\n", "Paths", "DestPath",
                    std::string(224, 'x'), 225},
        ProfileCase{"WinIniValueCut", "[s]\nk=" + kLong300 + "\n", "s", "k", std::string(254, 'x'), 255},
        ProfileCase{"ValueFillingBufferExactly", "[s]\nk=" + std::string(254, 'y') + "\n", "s", "k",
                    std::string(254, 'y'), 255},
        ProfileCase{"FallbackCut", "", "s", "k", "F", 2}),
    [](const testing::TestParamInfo<ProfileCase>& param) { return param.param.name; });

TEST(ProfileReaderBuffer, NeverWritesPastTheStringOrANonPositiveSize) {
  // The string's real length wins over the 255 claimed: four bytes hold "abc" and the terminator,
  // so 3 is returned.
  std::string shortBuffer(4, '#');
  EXPECT_EQ(ReadProfileString("[s]\nk=abcdef\n", "s", "k", "", shortBuffer, 255), 3);
  EXPECT_EQ(shortBuffer, std::string("abc\0", 4));

  // Without a positive size not even the terminator is written.
  std::string untouched = "##";
  EXPECT_EQ(ReadProfileString("[s]\nk=abc\n", "s", "k", "", untouched, 0), 0);
  EXPECT_EQ(ReadProfileString("[s]\nk=abc\n", "s", "k", "", untouched, -5), 0);
  EXPECT_EQ(untouched, "##");

  // An empty string has no room for a terminator, and it is not grown to make some.
  std::string none;
  EXPECT_EQ(ReadProfileString("[s]\nk=abc\n", "s", "k", "", none, 255), 0);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace removecb
