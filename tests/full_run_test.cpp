// Whole uninstall runs on machines from the machine maker: the messages and
// statuses in order, and what the machine holds afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "support/scenario.h"

namespace removecb::testing {
namespace {

using machine::MachineOptions;
using machine::WindowsRelease;
using ::testing::ElementsAreArray;


// Runs the whole uninstaller on three kinds of machine and compares messages, phases and the
// remaining files with expected lists. The tree and WIN.INI are read before the run, because the
// expectations are worked out from them: LeftAfterRemoval takes the product's paths off the tree,
// and WithoutProductLines takes its lines out of WIN.INI. A new product file or line must
// therefore be known to the layout or to that filter.
const char* kPkzipDirQuestion =
    "3|Uninstall can not determine if Pkware files in directory\nc:\\cb\\cb-zip  have been copied over (your "
    "Pkware files moved) to this directory.\n Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this "
    "directory?";

// Statuses that name a single file are dropped, so the expected lists do not depend on how many
// files the machine holds.
std::vector<std::string> PhaseStatuses(const RunResult& r) {
  std::vector<std::string> out;
  for (const std::string& s : r.statuses())
    if (s.find("|File: ") == std::string::npos) out.push_back(s);
  return out;
}

// Blank lines and the CR of a line end are dropped: "a\r\n\r\nb" gives "a" and "b". A comparison
// made this way does not notice blank lines that the removal leaves or closes up.
std::vector<std::string> VisibleLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// What a complete removal leaves: the tree before, less the product's
// paths, with the backup.
std::set<std::string> LeftAfterRemoval(const Scenario& s, const std::vector<std::string>& before) {
  // Paths are relative to the machine's folder, and a set makes their order irrelevant. Erasing a
  // path the tree never had does nothing, so a product file missing from the start is no error.
  std::set<std::string> left(before.begin(), before.end());
  for (const std::string& path : s.layout().productPaths())
    left.erase(std::filesystem::relative(s.host(path), s.dir()).string());
  left.insert(std::filesystem::relative(s.host(s.layout().windowsDir()), s.dir()).string() + "/wininiCb.001");
  return left;
}

// The lines of WIN.INI that are not the product's, in order: other
// programs' lines that look like the product's stay.
std::vector<std::string> WithoutProductLines(const std::string& winIni) {
  // These count as the product's just inside [Cram-Box] and in exactly this spelling. "Unzip=0"
  // under another heading stays, and so does an unlisted line under [Cram-Box], even though its
  // heading goes.
  const std::set<std::string> inSection = {"Version=2.2", "CbPath=C:\\CB\\", "Unzip=0"};
  std::vector<std::string> out;
  std::string section;
  for (const std::string& line : VisibleLines(winIni)) {
    // VisibleLines returns no empty line, so front() has a character to read.
    if (line.front() == '[') section = line;
    bool product = line == "[Cram-Box]" || (section == "[Cram-Box]" && inSection.count(line)) ||
                   (section == "[Extensions]" && line == "ZIP=C:\\CB\\CRAM-BOX.EXE ^.ZIP") ||
                   (section == "[Programs]" && line == "CRAM-BOX.EXE=C:\\CB\\CRAM-BOX.EXE");
    if (!product) out.push_back(line);
  }
  return out;
}

struct EndToEnd {
  const char* name;
  MachineOptions options;
  std::string answers;
  std::vector<std::string> messages;
  std::vector<std::string> phases;
};

TEST(FullRun, UninstallsEveryKindOfMachine) {
  const std::vector<std::string> threeOne = {
      "Removing: |Cram-Box Files",
      "Removing: |Cram-Box files",
      "Backing up |c:\\windows\\Win.ini",
      "Backing up |Win.ini file as c:\\windows\\wininiCb.001",
      "Removing: |Cram-Box from win.ini",
      "Removing: |Cram-Box Program Group",
      "Removing: |Cram-Box initial files.",
      "Removing: |Cram-Box directory",
  };
  std::vector<std::string> ninetyFive = threeOne;
  // Position 5 puts the registry step behind the removal from win.ini and in front of the program
  // group.
  ninetyFive.insert(ninetyFive.begin() + 5, "Removing:|Cram-Box from Register");
  const std::vector<std::string> messages = {kPkzipDirQuestion, "1|Comfirm Removal of Cram-Box.",
                                             "0|Backing up: c:\\windows\\Win.ini as c:\\windows\\wininiCb.001",
                                             "0|Cram-Box uninstalled."};
  std::vector<std::string> withoutLibrary = messages;
  // The library's error comes before the first question, so its answer also stands first in that
  // case's script.
  withoutLibrary.insert(withoutLibrary.begin(), "0|Error in loading DLL");
  const EndToEnd cases[] = {
      {"Windows 3.1", {.windows = WindowsRelease::Windows31}, kAllYes, messages, threeOne},
      {"Windows 95", {.windows = WindowsRelease::Windows95}, kAllYes, messages, ninetyFive},
      {"no version library", {.windows = WindowsRelease::Windows31, .versionLibrary = false},
       std::string("OK  # the version library's error\n") + kAllYes, withoutLibrary, threeOne},
  };
  for (const EndToEnd& c : cases) {
    SCOPED_TRACE(c.name);
    Scenario s(c.options);
    const std::vector<std::string> before = TreeOf(s.dir());
    const std::string winIni = s.read(s.layout().winIni());
    RunResult r = s.run(c.answers);
    EXPECT_EQ(r.end.outcome, Outcome::Completed) << r.end.reason;
    EXPECT_THAT(r.messages(), ElementsAreArray(c.messages));
    EXPECT_THAT(PhaseStatuses(r), ElementsAreArray(c.phases));
    const std::vector<std::string> after = TreeOf(s.dir());
    // The comparison works both ways: a product file left behind fails it, and so does another
    // program's file that was removed.
    EXPECT_THAT(std::set<std::string>(after.begin(), after.end()),
                ::testing::ContainerEq(LeftAfterRemoval(s, before)));
    // The tree expected above is derived from the product's paths, so a path listed there by
    // mistake would go unnoticed. This separate list catches that.
    for (const std::string& kept : s.layout().keptPaths()) EXPECT_TRUE(s.exists(kept)) << kept;
    // The backup must equal the original text byte for byte, while the edited WIN.INI is compared
    // by its visible lines.
    EXPECT_EQ(s.read(s.layout().windowsDir() + "wininiCb.001"), winIni);
    EXPECT_THAT(VisibleLines(s.read(s.layout().winIni())), ElementsAreArray(WithoutProductLines(winIni)));
    EXPECT_TRUE(r.unused.empty());
  }
}

}  // namespace
}  // namespace removecb::testing
