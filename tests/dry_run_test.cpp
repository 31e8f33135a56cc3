// The dry run: changes kept in memory over a real machine directory, read
// back as if made, and a whole run that leaves the machine as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_file_system.h"
#include "host/local_file_time.h"
#include "support/machine_dir.h"
#include "support/scenario.h"
#include "wrappers/dry_run_files.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::FileSetup;
using test::MachineDir;

// Everything a change could touch on the host, for each entry below a folder.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat status {};
    lstat(entry.path().c_str(), &status);
    std::ostringstream text;
    text << std::oct << status.st_mode << std::dec << ' ' << status.st_mtim.tv_sec << '.' << status.st_mtim.tv_nsec;
    char xattr[256];
    ssize_t n = lgetxattr(entry.path().c_str(), "user.DOSATTRIB", xattr, sizeof xattr);
    if (n >= 0) text << " xattr=" << std::string(xattr, static_cast<size_t>(n));
    if (entry.is_regular_file(/*no follow*/)) {
      std::ifstream in(entry.path(), std::ios::binary);
      text << " content=" << in.rdbuf();
    }
    out[fs::relative(entry.path(), root).string()] = text.str();
  }
  return out;
}

class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine.writeFile("C:\\D\\A.TXT", "a");
    machine.writeFile("C:\\D\\b.txt", "bb");
    machine.writeFile("C:\\D\\RO.TXT", "ro", FileSetup{kAttrReadOnly});
    machine.writeFile("C:\\D\\SUB\\C.TXT", "c");
    machine.writeFile("C:\\KEEP\\K.TXT", "k");
    before = Snapshot(machine.root());
  }
  // Nothing a test did may reach the host.
  void TearDown() override { EXPECT_EQ(Snapshot(machine.root()), before); }

  Names listed(std::string_view directory, unsigned mask = kMaskEverything) {
    Names names;
    EXPECT_EQ(dry.list(directory, mask, names), kNoError) << directory;
    return names;
  }
  std::string found(std::string_view pattern, unsigned mask = kMaskEverything) {
    std::string name = "unset";
    EXPECT_EQ(dry.find(pattern, mask, name), kNoError) << pattern;
    return name;
  }
  std::string content(std::string_view path) {
    std::string text;
    EXPECT_EQ(dry.readAll(path, text), kNoError) << path;
    return text;
  }

  MachineDir machine;
  HostFileSystem host{machine.config()};
  DryRunFiles dry{host};
  std::map<std::string, std::string> before;
};

TEST_F(DryRunTest, DeletedFileIsGoneForEveryRead) {
  ASSERT_EQ(dry.remove("c:/d/a.txt"), kNoError);
  std::string text;
  unsigned attributes = 0;
  std::uint64_t bytes = 0;
  FileTime time;
  FileHandle handle = 0;
  EXPECT_EQ(found("C:\\D\\A.TXT"), "");
  EXPECT_EQ(found("C:\\D\\"), ".");
  EXPECT_EQ(found("C:\\D\\", kMaskFiles), "RO.TXT") << "the next one comes first";
  EXPECT_EQ(listed("C:\\D"), (Names{".", "RO.TXT", "SUB", "b.txt"}));
  EXPECT_EQ(dry.attributes("C:\\D\\A.TXT", attributes), kFileNotFound);
  EXPECT_EQ(dry.readAll("C:\\D\\A.TXT", text), kFileNotFound);
  EXPECT_EQ(dry.length("C:\\D\\A.TXT", bytes), kFileNotFound);
  EXPECT_EQ(dry.modified("C:\\D\\A.TXT", time), kFileNotFound);
  EXPECT_EQ(dry.openForReading("C:\\D\\A.TXT", handle), kFileNotFound);
  EXPECT_EQ(dry.remove("C:\\D\\A.TXT"), kFileNotFound);
  EXPECT_EQ(dry.copy("C:\\D\\A.TXT", "C:\\D\\X.TXT"), kFileNotFound);
  EXPECT_EQ(dry.remove("C:\\D\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(dry.remove("C:\\D\\SUB"), kFileNotFound) << "a directory is no file";
  EXPECT_EQ(dry.remove("C:\\"), kPathFileAccessError);

  ASSERT_EQ(dry.writeAll("C:\\D\\a.Txt", "again"), kNoError);
  EXPECT_EQ(found("C:\\D\\A.TXT"), "a.Txt") << "a file made anew keeps its new spelling";
  EXPECT_EQ(content("C:\\D\\A.TXT"), "again");
}

TEST_F(DryRunTest, WrittenAndCopiedFilesReadBackWithTheirAttributesAndTime) {
  const FileTime start = LocalFileTime(std::time(nullptr));
  ASSERT_EQ(dry.writeAll("C:\\D\\A.TXT", "rewritten"), kNoError);
  ASSERT_EQ(dry.writeAll("C:\\D\\NEW.TXT", "new"), kNoError);
  ASSERT_EQ(dry.copy("C:\\D\\b.txt", "C:\\D\\SUB\\C.TXT"), kNoError);
  ASSERT_EQ(dry.copy("C:\\D\\RO.TXT", "C:\\D\\COPY.TXT"), kNoError);
  const FileTime end = LocalFileTime(std::time(nullptr));

  EXPECT_EQ(content("C:\\D\\A.TXT"), "rewritten");
  EXPECT_EQ(content("c:\\d\\new.txt"), "new");
  EXPECT_EQ(content("C:\\D\\SUB\\C.TXT"), "bb");
  EXPECT_EQ(content("C:\\D\\COPY.TXT"), "ro");
  unsigned attributes = 0xFF;
  EXPECT_EQ(dry.attributes("C:\\D\\COPY.TXT", attributes), kNoError);
  EXPECT_EQ(attributes, kAttrNormal) << "a new copy is writable";
  std::uint64_t bytes = 0;
  EXPECT_EQ(dry.length("C:\\D\\A.TXT", bytes), kNoError);
  EXPECT_EQ(bytes, 9u);
  FileTime time;
  EXPECT_EQ(dry.modified("C:\\D\\NEW.TXT", time), kNoError);
  EXPECT_TRUE(time == start || time == end);
  EXPECT_EQ(listed("C:\\D\\"), (Names{".", "A.TXT", "COPY.TXT", "NEW.TXT", "RO.TXT", "SUB", "b.txt"}));

  EXPECT_EQ(dry.writeAll("C:\\D\\RO.TXT", "x"), kPermissionDenied);
  EXPECT_EQ(dry.copy("C:\\D\\A.TXT", "C:\\D\\RO.TXT"), kPermissionDenied);
  EXPECT_EQ(content("C:\\D\\RO.TXT"), "ro");
  EXPECT_EQ(dry.writeAll("C:\\D\\SUB", "x"), kPathFileAccessError);
  EXPECT_EQ(dry.writeAll("C:\\D\\SUB\\", "x"), kPathFileAccessError);
  EXPECT_EQ(dry.writeAll("C:\\NONE\\F.TXT", "x"), kPathNotFound);
  EXPECT_EQ(dry.writeAll("C:\\D\\A.TXT\\F.TXT", "x"), kPathNotFound) << "a file is no directory";
  EXPECT_EQ(dry.writeAll("C:\\D\\NEW.TXT\\F.TXT", "x"), kPathNotFound) << "nor is one written here";
  EXPECT_EQ(dry.writeAll("C:\\D\\?.TXT", "x"), kBadFileName);
  EXPECT_EQ(dry.writeAll("Q:\\F.TXT", "x"), kDeviceUnavailable);
}

TEST_F(DryRunTest, AttributeChangesReadBackAndDecideWhatFollows) {
  if (!test::HostSupportsXattrs(machine.root())) GTEST_SKIP() << "no extended attributes here";
  ASSERT_EQ(dry.setAttributes("C:\\D\\RO.TXT", kAttrNormal), kNoError);
  ASSERT_EQ(dry.setAttributes("C:\\D\\b.txt", kAttrHidden | kAttrReadOnly), kNoError);
  ASSERT_EQ(dry.setAttributes("C:\\D\\SUB", kAttrHidden), kNoError);
  unsigned attributes = 0;
  EXPECT_EQ(dry.attributes("C:\\D\\SUB", attributes), kNoError);
  EXPECT_EQ(attributes, kAttrHidden | kAttrDirectory) << "a directory stays one";
  EXPECT_EQ(found("C:\\D\\B.TXT", kAttrNormal), "") << "hidden now";
  EXPECT_EQ(found("C:\\D\\B.TXT", kMaskFiles), "b.txt") << "with the disk's spelling";
  EXPECT_EQ(listed("C:\\D\\", kAttrNormal), (Names{"A.TXT", "RO.TXT"}));
  EXPECT_EQ(listed("C:\\D\\", kMaskFilesAndDirectories), (Names{".", "A.TXT", "RO.TXT", "SUB", "b.txt"}));

  EXPECT_EQ(dry.remove("C:\\D\\b.txt"), kPermissionDenied);
  EXPECT_EQ(dry.writeAll("C:\\D\\b.txt", "x"), kPermissionDenied);
  EXPECT_EQ(dry.remove("C:\\D\\RO.TXT"), kNoError) << "cleared first";
  ASSERT_EQ(dry.setAttributes("C:\\D\\A.TXT", kAttrSystem), kNoError);
  ASSERT_EQ(dry.writeAll("C:\\D\\A.TXT", "x"), kNoError);
  EXPECT_EQ(dry.attributes("C:\\D\\A.TXT", attributes), kNoError);
  EXPECT_EQ(attributes, kAttrSystem) << "a rewritten file keeps its attributes";
  EXPECT_EQ(dry.setAttributes("C:\\D\\RO.TXT", kAttrNormal), kFileNotFound);
  EXPECT_EQ(dry.setAttributes("C:\\", kAttrNormal), kPathFileAccessError);
}

TEST_F(DryRunTest, DirectoryGoesOnceEverythingInItWent) {
  EXPECT_EQ(dry.removeDirectory("C:\\D\\SUB"), kPathFileAccessError) << "it still holds C.TXT";
  ASSERT_EQ(dry.remove("C:\\D\\SUB\\C.TXT"), kNoError);
  EXPECT_EQ(listed("C:\\D\\SUB\\"), Names{"."});
  ASSERT_EQ(dry.removeDirectory("C:\\D\\SUB\\"), kNoError);
  EXPECT_EQ(found("C:\\D\\SUB"), "");
  EXPECT_EQ(found("C:\\D\\SUB\\"), "");
  Names names;
  EXPECT_EQ(dry.list("C:\\D\\SUB", kMaskEverything, names), kPathNotFound);
  EXPECT_EQ(dry.writeAll("C:\\D\\SUB\\C.TXT", "x"), kPathNotFound) << "nothing below it is there";
  EXPECT_EQ(dry.remove("C:\\D\\SUB\\C.TXT"), kPathNotFound);
  EXPECT_EQ(dry.removeDirectory("C:\\D\\SUB"), kPathNotFound);

  for (const char* file : {"C:\\D\\A.TXT", "C:\\D\\b.txt"}) ASSERT_EQ(dry.remove(file), kNoError);
  EXPECT_EQ(dry.removeDirectory("C:\\D"), kPathFileAccessError) << "RO.TXT is left";
  ASSERT_EQ(dry.setAttributes("C:\\D\\RO.TXT", kAttrNormal), kNoError);
  ASSERT_EQ(dry.remove("C:\\D\\RO.TXT"), kNoError);
  EXPECT_EQ(dry.removeDirectory("C:\\D"), kNoError);
  EXPECT_EQ(listed("C:\\"), (Names{".", "KEEP"}));

  EXPECT_EQ(dry.removeDirectory("C:\\KEEP\\K.TXT"), kPathNotFound);
  EXPECT_EQ(dry.removeDirectory("C:\\NONE"), kPathNotFound);
  EXPECT_EQ(dry.removeDirectory("C:\\"), kPathFileAccessError);
  EXPECT_EQ(dry.removeDirectory("Q:\\D"), kDeviceUnavailable);
}

TEST_F(DryRunTest, HandlesOnWrittenFilesAreTheOverlaysOwn) {
  ASSERT_EQ(dry.writeAll("C:\\D\\NEW.TXT", "n"), kNoError);
  FileHandle written = 0, real = 0;
  ASSERT_EQ(dry.openForReading("C:\\D\\NEW.TXT", written), kNoError);
  ASSERT_EQ(dry.openForReading("C:\\D\\A.TXT", real), kNoError);
  EXPECT_NE(written, real);
  EXPECT_EQ(dry.close(written), kNoError);
  EXPECT_EQ(dry.close(written), kBadFileNameOrNumber);
  EXPECT_EQ(dry.close(real), kNoError);
  ASSERT_EQ(dry.openForReading("C:\\D\\NEW.TXT", written), kNoError);
  dry.closeAll();
  EXPECT_EQ(dry.close(written), kBadFileNameOrNumber);
}

TEST_F(DryRunTest, FileInUseOnTheMachineIsRefusedAsForReal) {
  // flock locks belong to an open file: one held here blocks the probe like another program's.
  const int holder = open(machine.host("C:\\D\\A.TXT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_EQ(dry.remove("C:\\D\\A.TXT"), kPermissionDenied);
  EXPECT_EQ(dry.writeAll("C:\\D\\A.TXT", "x"), kPermissionDenied);
  EXPECT_EQ(dry.copy("C:\\D\\b.txt", "C:\\D\\A.TXT"), kPermissionDenied);
  ::close(holder);
  EXPECT_EQ(dry.remove("C:\\D\\A.TXT"), kNoError);
}

}  // namespace
}  // namespace removecb

namespace removecb::testing {
namespace {

// Remove, the PKZIP directory's files too, and OK to the rest.
constexpr const char* kRemoveAll = "click Removec1.Command1\nYes\nOK\nOK\nOK\n";

struct BinaryRun {
  int status = -1;
  std::vector<std::string> transcript;
};

BinaryRun RunBinary(const Scenario& s, bool dryRun) {
  const fs::path answers = s.dir() / "answers.txt", transcript = s.dir() / "transcript.jsonl";
  std::ofstream(answers) << kRemoveAll;
  std::string command = std::string(REMOVECB_BINARY) + " --machine '" + s.dir().string() + "' --answers '" +
                        answers.string() + "' --transcript '" + transcript.string() +
                        "' --clock instant --ui console </dev/null >/dev/null 2>&1";
  if (dryRun) command += " --dry-run";
  BinaryRun run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::ifstream in(transcript);
  for (std::string line; std::getline(in, line);) run.transcript.push_back(line);
  fs::remove(answers);
  fs::remove(transcript);
  return run;
}

// The machine's own folders, without the run's answers and transcript.
std::map<std::string, std::string> MachineSnapshot(const Scenario& s) {
  std::map<std::string, std::string> out = Snapshot(s.dir());
  out.erase("answers.txt");
  out.erase("transcript.jsonl");
  return out;
}

TEST(DryRunWholeRun, PlansEveryChangeOfARealRunAndChangesNothing) {
  for (auto release : {machine::WindowsRelease::Windows31, machine::WindowsRelease::Windows95}) {
    SCOPED_TRACE(release == machine::WindowsRelease::Windows95 ? "Windows 95" : "Windows 3.1");
    Scenario dry({.windows = release}), real({.windows = release});
    const auto before = MachineSnapshot(dry);
    const BinaryRun planned = RunBinary(dry, true);
    EXPECT_EQ(MachineSnapshot(dry), before) << "byte for byte, time for time";
    const BinaryRun done = RunBinary(real, false);
    ASSERT_EQ(done.status, 0) << "the real run completes";
    EXPECT_FALSE(real.exists(real.layout().descriptor()));
    EXPECT_EQ(planned.status, 0);

    int changes = 0;
    std::vector<std::string> unplanned;
    for (std::string line : planned.transcript) {
      if (line.starts_with(R"({"ev":"change")")) {
        ++changes;
        const std::string mark = R"(,"planned":true})";
        EXPECT_TRUE(line.ends_with(mark)) << line;
        if (line.ends_with(mark)) line.replace(line.size() - mark.size(), mark.size(), "}");
      }
      // The summary of the planned changes is the real run's, and says so.
      if (line.starts_with(R"({"ev":"summary")") && line.ends_with(R"(,"planned":true})"))
        line.replace(line.size() - 5, 4, "false");
      unplanned.push_back(line);
    }
    EXPECT_GT(changes, 10);
    EXPECT_EQ(unplanned, done.transcript) << "the same messages, statuses and changes";
  }
}

}  // namespace
}  // namespace removecb::testing
