// The archive that keeps what a run removes: what goes in comes out, names
// that would escape a folder never go in, and a commit is whole on disk
// whatever happens to the program.
#include "archive/zip_archive.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using test::MachineDir;

// A file that cannot be opened reads as an empty string, not as an error.
std::string ReadHost(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the content is on disk
// before the next line runs.
void WriteHost(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// The default second is even, so the default time comes back unchanged from an archive that keeps
// seconds in steps of two.
ZipMember Member(std::string name, std::string content, std::uint32_t attributes = 0x20,
                 FileTime time = {1995, 8, 24, 9, 30, 14}) {
  return {std::move(name), std::move(content), attributes, time};
}

void ExpectSame(const ZipMember& expected, const ZipMember& actual) {
  EXPECT_EQ(expected.name, actual.name);
  EXPECT_EQ(expected.content, actual.content) << expected.name;
  EXPECT_EQ(expected.dosAttributes, actual.dosAttributes) << expected.name;
  FileTime kept = expected.time;
  // DOS times hold seconds in units of two and the odd one is dropped: 59 becomes 58, 1 becomes 0
  // and 14 stays.
  kept.second -= kept.second % 2;
  EXPECT_EQ(kept, actual.time) << expected.name;
}

class ZipArchiveTest : public ::testing::Test {
 protected:
  fs::path path() const { return dir_.root() / "kept.zip"; }

  // ASSERT macros can return from void functions alone, so the helpers that return a value use
  // EXPECT and hand back null after a failure.
  std::unique_ptr<ZipArchive> create() {
    std::string problem;
    auto archive = ZipArchive::create(path(), problem);
    EXPECT_TRUE(archive) << problem;
    return archive;
  }
  std::unique_ptr<ZipArchive> reopen() {
    std::string problem;
    auto archive = ZipArchive::open(path(), problem);
    EXPECT_TRUE(archive) << problem;
    return archive;
  }
  // A failed ASSERT leaves this helper, not the test that called it; the test runs on with the
  // failure noted.
  void put(ZipArchive& archive, const ZipMember& member) {
    std::string problem;
    ASSERT_TRUE(archive.put(member, problem)) << problem;
  }
  void commit(ZipArchive& archive) {
    std::string problem;
    ASSERT_TRUE(archive.commit(problem)) << problem;
  }
  // After a failure an empty member comes back, so later comparisons report as well instead of
  // touching a missing value.
  ZipMember get(const ZipArchive& archive, std::string_view name) {
    std::string problem;
    auto member = archive.get(name, problem);
    EXPECT_TRUE(member) << problem;
    return member.value_or(ZipMember{});
  }

  MachineDir dir_;
};

TEST_F(ZipArchiveTest, MembersComeBackAsPutBeforeAndAfterReopening) {
  // Covers the edges: a NUL inside the content, which needs the explicit length 5, an empty file,
  // the first and last years a DOS date can hold, and a name with the byte C4, which is not valid
  // UTF-8 here and must come back byte for byte.
  const std::vector<ZipMember> members = {
      Member("C/WINDOWS/WIN.INI", "[windows]\r\nload=\r\n"),
      Member("C/CRAMBOX/CB.EXE", std::string("MZ\0\x90\xff", 5) + std::string(100000, 'x'), 0x27,
             {1993, 12, 31, 23, 59, 59}),
      Member("C/CRAMBOX/EMPTY.TXT", "", 0x01, {1980, 1, 1, 0, 0, 0}),
      Member("C/CRAMBOX/\xC4NDERN.TXT", "ANSI name", 0x00, {2107, 12, 31, 12, 0, 1}),
  };
  auto archive = create();
  for (const auto& member : members) put(*archive, member);
  // Read before any commit, so get must find members that are merely pending. The same check
  // follows after the commit and in a second object opened from disk.
  for (const auto& member : members) ExpectSame(member, get(*archive, member.name));
  commit(*archive);
  for (const auto& member : members) ExpectSame(member, get(*archive, member.name));

  auto again = reopen();
  std::vector<std::string> names;
  for (const auto& member : members) names.push_back(member.name);
  EXPECT_EQ(names, again->names());
  for (const auto& member : members) ExpectSame(member, get(*again, member.name));
}

// Replaces a member once after it was committed and once more after the replacement was committed.
// A/FILE must keep its first place in names() and appear a single time.
TEST_F(ZipArchiveTest, PutOfATakenNameReplacesTheMemberAcrossCommits) {
  auto archive = create();
  put(*archive, Member("A/FILE", "first"));
  put(*archive, Member("A/OTHER", "stays"));
  commit(*archive);
  const ZipMember second = Member("A/FILE", "second and longer", 0x03, {2001, 2, 3, 4, 5, 6});
  put(*archive, second);
  // The pending replacement hides the committed member at once, without waiting for the commit.
  ExpectSame(second, get(*archive, "A/FILE"));
  commit(*archive);
  const ZipMember third = Member("A/FILE", "third", 0x00, {2002, 2, 3, 4, 5, 6});
  put(*archive, third);
  commit(*archive);

  auto again = reopen();
  EXPECT_EQ((std::vector<std::string>{"A/FILE", "A/OTHER"}), again->names());
  ExpectSame(third, get(*again, "A/FILE"));
  EXPECT_EQ("stays", get(*again, "A/OTHER").content);
}

TEST_F(ZipArchiveTest, NamesThatLeaveTheirFolderOrNameNothingAreRefused) {
  auto archive = create();
  // The last name is built with length 5 so that its NUL and the Y behind it are kept; without the
  // length it would be the valid name "C/X".
  for (const std::string& name : {std::string(""), std::string("/C/X"), std::string("C//X"), std::string("C/X/"),
                                  std::string("../X"), std::string("C/../../X"), std::string("C/./X"),
                                  std::string("."), std::string("C\\X"), std::string("C/X\0Y", 5)}) {
    std::string problem;
    EXPECT_FALSE(archive->put(Member(name, "x"), problem)) << name;
    EXPECT_FALSE(problem.empty());
  }
  EXPECT_TRUE(archive->names().empty());
}

TEST_F(ZipArchiveTest, TimesADosDateCannotHoldAreRefused) {
  auto archive = create();
  // A DOS year is seven bits counted from 1980, so 2107 is the last one; 1979 and 2108 lie just
  // outside. A month of 13 and a default FileTime are refused as well.
  for (const FileTime& time : {FileTime{1979, 12, 31, 23, 59, 58}, FileTime{2108, 1, 1, 0, 0, 0},
                               FileTime{1995, 13, 1, 0, 0, 0}, FileTime{}}) {
    std::string problem;
    EXPECT_FALSE(archive->put(Member("X", "x", 0, time), problem)) << time.year << "-" << time.month;
  }
  EXPECT_TRUE(archive->names().empty());
}

TEST_F(ZipArchiveTest, CreateNeverTakesANameThatIsTaken) {
  WriteHost(dir_.root() / "file", "precious");
  fs::create_symlink(dir_.root() / "file", dir_.root() / "link");
  // A check that follows links finds nothing here and would go on to create the file "nowhere"
  // through the link. The last expectation shows that no such file appeared.
  fs::create_symlink(dir_.root() / "nowhere", dir_.root() / "dangling");
  fs::create_directory(dir_.root() / "folder");
  for (const char* name : {"file", "link", "dangling", "folder", "missing/kept.zip"}) {
    std::string problem;
    EXPECT_FALSE(ZipArchive::create(dir_.root() / name, problem)) << name;
    EXPECT_FALSE(problem.empty()) << name;
  }
  EXPECT_EQ("precious", ReadHost(dir_.root() / "file"));
  EXPECT_FALSE(fs::exists(dir_.root() / "nowhere"));
}

TEST_F(ZipArchiveTest, OpenRefusesWhatIsNoArchiveOfOursWithoutBlocking) {
  create();
  WriteHost(dir_.root() / "text", "[windows]\r\n");
  WriteHost(dir_.root() / "empty", "");
  fs::create_symlink(path(), dir_.root() / "link");
  // Opening a FIFO for reading normally waits for a writer. None exists here, so an open that did
  // not guard against this would hang the test.
  ASSERT_EQ(0, mkfifo((dir_.root() / "fifo").c_str(), 0600));
  fs::create_directory(dir_.root() / "folder");
  {
    // A member name that would leave the folder it is put back in.
    int error = 0;
    // Built with libzip directly, because ZipArchive::put refuses such a name.
    zip_t* hostile = zip_open((dir_.root() / "hostile.zip").c_str(), ZIP_CREATE, &error);
    ASSERT_NE(nullptr, hostile);
    // The final 0 of the source tells libzip not to free the buffer, which is a literal. The data
    // is read when zip_close writes the file.
    zip_file_add(hostile, "../WIN.INI", zip_source_buffer(hostile, "x", 1, 0), 0);
    ASSERT_EQ(0, zip_close(hostile));
  }
  for (const char* name : {"text", "empty", "link", "fifo", "folder", "missing", "hostile.zip"}) {
    std::string problem;
    EXPECT_FALSE(ZipArchive::open(dir_.root() / name, problem)) << name;
    EXPECT_FALSE(problem.empty()) << name;
  }
}

TEST_F(ZipArchiveTest, ContentThatNoLongerMatchesItsChecksumIsRefused) {
  auto archive = create();
  std::string content;
  // Mixes the digits (0, 7919, 5831, 3743, ...) so that the text does not compress to almost
  // nothing and the byte changed below still lies inside the member's data.
  for (int i = 0; i < 2000; ++i) content += std::to_string(i * 7919 % 10007) + ",";
  put(*archive, Member("DATA", content));
  commit(*archive);
  // Closes the archive before its file is edited behind its back.
  archive.reset();
  std::string bytes = ReadHost(path());
  // The member's data follows its local header (30 bytes), name and extra field.
  const std::size_t data = 30 + static_cast<unsigned char>(bytes[26]) + static_cast<unsigned char>(bytes[28]);
  // Flips one bit and leaves the lengths alone, so the archive still opens and the damage shows
  // when the member is read.
  bytes[data + 200] = static_cast<char>(bytes[data + 200] ^ 0x10);
  WriteHost(path(), bytes);

  std::string problem;
  EXPECT_FALSE(reopen()->get("DATA", problem));
  EXPECT_FALSE(problem.empty());
}

TEST_F(ZipArchiveTest, OtherZipToolsReadTheArchiveWithItsDosAttributes) {
  if (!test::OnPath("unzip") || !test::OnPath("zipinfo")) GTEST_SKIP() << "needs unzip";
  auto archive = create();
  // 0x21 is read-only plus archive, listed by zipinfo as "-r--a--"; the 0x07 below is read-only,
  // hidden and system, listed as "-r---hs".
  put(*archive, Member("C/WINDOWS/WIN.INI", "[windows]\r\n", 0x21));
  put(*archive, Member("C/CRAMBOX/CB.DLL", std::string(5000, 'z'), 0x07));
  commit(*archive);
  const std::string tested = test::OutputOf({"unzip", "-t", path().string()});
  EXPECT_NE(std::string::npos, tested.find("No errors detected")) << tested;
  const std::string listed = test::OutputOf({"zipinfo", path().string()});
  EXPECT_NE(std::string::npos, listed.find("fat")) << listed;
  EXPECT_NE(std::string::npos, listed.find("def")) << listed;
  EXPECT_NE(std::string::npos, listed.find("-r--a--")) << listed;
  EXPECT_NE(std::string::npos, listed.find("-r---hs")) << listed;
}

// Runs body in a child that is killed at its end, or by the test.
pid_t Fork(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    // The child must not return into the test runner, and SIGKILL ends it without exit handlers or
    // flushing. The _exit is reached only if raise comes back.
    raise(SIGKILL);
    _exit(1);
  }
  return child;
}

TEST_F(ZipArchiveTest, AKillBeforeACommitLeavesTheCommittedArchive) {
  const pid_t child = Fork([&] {
    std::string problem;
    auto archive = ZipArchive::create(path(), problem);
    // An exit here is a normal end, so the WIFSIGNALED check in the parent tells a failed setup
    // from the intended kill.
    if (!archive || !archive->put(Member("KEPT", "committed"), problem) || !archive->commit(problem)) _exit(1);
    archive->put(Member("LOST", "never committed"), problem);
    // The archive is local to this body and is destroyed when it returns, before the kill. The
    // test thus also shows that destruction does not commit pending puts.
    archive->put(Member("KEPT", "replaced, never committed"), problem);
  });
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status));
  auto archive = reopen();
  EXPECT_EQ(std::vector<std::string>{"KEPT"}, archive->names());
  EXPECT_EQ("committed", get(*archive, "KEPT").content);
}

TEST_F(ZipArchiveTest, AKillDuringCommitsLeavesAWholeArchive) {
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t child = Fork([&] {
    std::string problem;
    auto archive = ZipArchive::create(path(), problem);
    for (int i = 0; archive; ++i) {
      if (!archive->put(Member("M" + std::to_string(i), std::string(2000 + i, 'a' + i % 26)), problem) ||
          !archive->commit(problem))
        _exit(1);
      // Tells the parent that 21 commits, M0 to M20, are complete. The loop then runs on until the
      // kill.
      if (i == 20) (void)!write(ready[1], "x", 1);
    }
  });
  // With the parent's copy closed, the read below gets end of file if the child dies early,
  // instead of waiting forever.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(1, read(ready[0], &byte, 1));
  close(ready[0]);
  // Gives the child time for further commits, so the kill lands at an arbitrary point among them.
  usleep(20000);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));

  auto archive = reopen();
  const std::vector<std::string> names = archive->names();
  ASSERT_GT(names.size(), 20u);
  // How many members there are depends on timing, but they must run from M0 without a gap, and
  // their content is computed again from the index: M27 is 2027 times 'b'.
  for (std::size_t i = 0; i < names.size(); ++i) {
    ASSERT_EQ("M" + std::to_string(i), names[i]);
    EXPECT_EQ(std::string(2000 + i, 'a' + i % 26), get(*archive, names[i]).content) << names[i];
  }
}

}  // namespace
}  // namespace removecb
