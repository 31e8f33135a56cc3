// The host's profile reader against the real GetPrivateProfileStringA under
// Wine: the same awkward profile files read for the same keys, with the same
// counts and values.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/profile_reader.h"
#include "support/awkward_profiles.h"
#include "wine/helpers/hex_text.h"
#include "wine/wine_prefix.h"

namespace removecb::wine {
namespace {

namespace fs = std::filesystem;

// Where Wine's profile functions read otherwise than the 16-bit Windows
// the host's reader follows: Wine's answer ("count hex") and why.
struct Difference {
  // The count in decimal, a space, then the bytes in hex: "2 4642" is the two characters of the
  // fallback FB.
  const char* answer;
  const char* why;
};
// Keyed by the case's name. A case without an entry here must read the same on both sides.
const std::map<std::string, Difference> kWhereWineDiffers = {
    {"AnsiLetterCase", {"2 4642", "Wine matches names without regard to case for ASCII letters only"}},
    {"BracketAfterOtherTextIsNoHeader",
     {"1 32", "Wine passes over a carriage return before a section's bracket, as over blanks"}},
    {"LineWithoutEqualsIsNoKey", {"2 4642", "Wine takes the line for a key without a value, and gives the fallback"}},
    {"EofMarkEndsFile", {"1 31", "Wine reads on past the end-of-file mark"}},
    {"EofMarkEndsValue", {"5 61621a6364", "Wine reads on past the end-of-file mark"}},
};

// One run of the probe answers all cases: they go out as lines of one file, and the answers are
// matched to them by order alone.
TEST(ProfileReaderAgainstWine, FindsWhatGetPrivateProfileStringFinds) {
  WinePrefix prefix(WindowsVersion::Default, false);
  const std::vector<test::ProfileCase>& cases = test::AwkwardProfiles();
  const fs::path casesFile = prefix.work() / "cases.txt";
  std::ofstream reads(casesFile, std::ios::binary);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const fs::path file = prefix.work() / ("case" + std::to_string(i) + ".ini");
    std::ofstream(file, std::ios::binary) << cases[i].content;
    // The texts go in hex, so that a blank or control character in a path, section or key cannot
    // split the line.
    reads << Hex(WinePrefix::windowsPath(file)) << " " << Hex(cases[i].section) << " " << Hex(cases[i].key) << " "
          << Hex("FB") << " " << cases[i].size << "\n";
  }
  // Flushes the list to disk before the probe opens it.
  reads.close();

  std::string output;
  ASSERT_EQ(prefix.run({WindowsProgram("profile_probe").string(), WinePrefix::windowsPath(casesFile)}, &output, false),
            0);
  std::istringstream answers(output);
  for (const test::ProfileCase& c : cases) {
    std::string line;
    // Stops at the first missing answer, as no later case could have one.
    ASSERT_TRUE(std::getline(answers, line)) << "no answer for " << c.name;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string buffer(static_cast<std::size_t>(c.size) + 1, '\0');
    const int n = ReadProfileString(c.content, c.section, c.key, "FB", buffer, c.size);
    // Only the counted characters are compared, not what lies behind them in the buffer.
    const std::string host = std::to_string(n) + " " + Hex(buffer.substr(0, static_cast<std::size_t>(n)));
    if (auto known = kWhereWineDiffers.find(c.name); known != kWhereWineDiffers.end()) {
      EXPECT_EQ(line, known->second.answer) << c.name << ": " << known->second.why;
      // An entry has to stay true: once the host's reader gives Wine's answer, this fails and the
      // entry must go.
      EXPECT_NE(line, host) << c.name << " no longer differs";
    } else {
      EXPECT_EQ(line, host) << c.name;
    }
  }
}

}  // namespace
}  // namespace removecb::wine
