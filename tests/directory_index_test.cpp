// The index of folder names changes nothing that a user can see: after any
// mix of the program's own changes and other programs' changes, every
// look-up answers as a file system that reads the folder afresh, and as the
// case says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_file_system.h"
#include "support/machine_dir.h"

namespace removecb {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolder = "C:\\D\\";

struct IndexCase {
  const char* name;
  // One step a line, names inside C:\D:
  //   other write N [TEXT] | other replace N TEXT | other remove N | other rename N M
  //   we write N [TEXT] | we remove N | we copy N M | we rmdir N
  //   find N = [NAME]      (the name found with mask 7, empty for none)
  //   size N = BYTES       (what the identity check of a deletion reads)
  std::vector<std::string> steps;
};

class IndexedLookups {
 public:
  explicit IndexedLookups(const IndexCase& c) : case_(c) { machine_.makeDirectory(kFolder); }

  void run() {
    for (const std::string& step : case_.steps) {
      SCOPED_TRACE(step);
      std::istringstream words(step);
      std::string who, op, a, b;
      words >> who >> op;
      if (who == "find" || who == "size") {
        std::string equals, expected;
        words >> equals >> expected;
        check(who, op, expected);
        continue;
      }
      words >> a >> b;
      if (who == "we") ours(op, a, b);
      else theirs(op, a, b);
    }
  }

 private:
  std::string path(const std::string& name) const { return std::string(kFolder) + name; }
  fs::path host(const std::string& name) const { return machine_.host(path(name)); }

  void ours(const std::string& op, const std::string& a, const std::string& b) {
    if (op == "write") ASSERT_EQ(files_.writeAll(path(a), b.empty() ? "ours" : b), kNoError);
    else if (op == "remove") ASSERT_EQ(files_.remove(path(a)), kNoError);
    else if (op == "copy") ASSERT_EQ(files_.copy(path(a), path(b)), kNoError);
    else if (op == "rmdir") ASSERT_EQ(files_.removeDirectory(path(a)), kNoError);
    else FAIL() << "unknown step";
  }

  // Another program works at its own pace: its change comes after the
  // clock's tick in which the folder last changed, as any change made by a
  // person or a program that was started does.
  void theirs(const std::string& op, const std::string& a, const std::string& b) {
    LetTheClockTickPast(machine_.host(kFolder));
    if (op == "write") {
      machine_.writeFile(path(a), b.empty() ? "theirs" : b);
    } else if (op == "replace") {
      const fs::path saved = host(a).parent_path() / ".saving";
      std::ofstream(saved) << b;
      fs::rename(saved, host(a));
    } else if (op == "remove") {
      fs::remove_all(host(a));
    } else if (op == "rename") {
      fs::rename(host(a), host(b));
    } else {
      FAIL() << "unknown step";
    }
  }

  static void LetTheClockTickPast(const fs::path& folder) {
    struct stat status {};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    for (int tries = 0; tries < 1000; ++tries) {
      struct timespec now {};
      clock_gettime(CLOCK_REALTIME_COARSE, &now);
      if (now.tv_sec > status.st_mtim.tv_sec ||
          (now.tv_sec == status.st_mtim.tv_sec && now.tv_nsec > status.st_mtim.tv_nsec))
        return;
      usleep(1000);
    }
  }

  // The indexed answers, the answers of a file system that reads afresh,
  // and the case's own expectation all agree.
  void check(const std::string& what, const std::string& name, const std::string& expected) {
    HostFileSystem fresh(machine_.config());
    if (what == "find") {
      std::string indexed = "unset", afresh = "unset";
      EXPECT_EQ(files_.find(path(name), kMaskFiles, indexed), kNoError);
      EXPECT_EQ(fresh.find(path(name), kMaskFiles, afresh), kNoError);
      EXPECT_EQ(indexed, afresh);
      EXPECT_EQ(indexed, expected);
    } else {
      std::uint64_t indexed = 0, afresh = 0;
      EXPECT_EQ(files_.length(path(name), indexed), kNoError);
      EXPECT_EQ(fresh.length(path(name), afresh), kNoError);
      EXPECT_EQ(indexed, afresh);
      EXPECT_EQ(std::to_string(indexed), expected);
    }
    std::string indexedText, afreshText;
    EXPECT_EQ(files_.readAll(path(name), indexedText), fresh.readAll(path(name), afreshText));
    EXPECT_EQ(indexedText, afreshText);
    std::vector<std::string> indexedNames, afreshNames;
    EXPECT_EQ(files_.list(kFolder, kMaskEverything, indexedNames), kNoError);
    EXPECT_EQ(fresh.list(kFolder, kMaskEverything, afreshNames), kNoError);
    EXPECT_EQ(indexedNames, afreshNames);
    std::string first, afreshFirst;
    EXPECT_EQ(files_.find(kFolder, kMaskFiles, first), kNoError);
    EXPECT_EQ(fresh.find(kFolder, kMaskFiles, afreshFirst), kNoError);
    EXPECT_EQ(first, afreshFirst) << "the first file of the folder";
  }

  const IndexCase& case_;
  test::MachineDir machine_;
  HostFileSystem files_{machine_.config()};
};

TEST(DirectoryIndex, LooksUpAsAFreshReadingWouldAfterEveryChange) {
  const IndexCase cases[] = {
      {"names that differ only in letter case: the first in host order, then the next",
       {"other write a.txt", "other write A.TXT", "other write A.txt",
        "find a.TXT = A.TXT", "find A.txt = A.TXT",
        "we remove a.txt", "find a.txt = A.txt",
        "we remove A.TXT", "find a.txt = a.txt",
        "we remove A.txt", "find a.txt ="}},
      {"another program adds a spelling that comes first, then takes it away",
       {"other write b.txt 1", "find B.TXT = b.txt", "size b.txt = 1",
        "other write B.TXT 22", "find b.txt = B.TXT", "size b.txt = 2",
        "other remove B.TXT", "find b.txt = b.txt", "size B.TXT = 1"}},
      {"names the program adds and removes during a run",
       {"other write WIN.INI win", "find wininiCb.001 =",
        "we copy win.ini wininiCb.001", "find WININICB.001 = wininiCb.001", "size wininicb.001 = 3",
        "we write CB0001.TMP", "find cb0001.tmp = CB0001.TMP",
        "we write cb0001.TMP new", "find CB0001.TMP = CB0001.TMP", "size CB0001.tmp = 3",
        "we remove cb0001.tmp", "find CB0001.TMP =",
        "we write SUB", "we remove SUB", "find sub ="}},
      {"a file that another program changes between two look-ups",
       {"other write CB.EXE 1234", "size cb.exe = 4",
        "other write CB.EXE 123456", "size CB.EXE = 6",
        "other replace CB.EXE 12", "size Cb.Exe = 2", "find cb.exe = CB.EXE",
        "other rename CB.EXE CB.OLD", "find cb.exe =", "find cb.old = CB.OLD",
        "other remove CB.OLD", "find cb.old ="}},
      {"a folder the program removes and another program makes again",
       {"other write SUB/F.TXT", "we remove SUB/F.TXT", "find SUB/F.TXT =",
        "we rmdir SUB", "find SUB/F.TXT =",
        "other write SUB/G.TXT gg", "find sub/g.txt = G.TXT", "size SUB/G.TXT = 2"}},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    IndexedLookups(c).run();
  }
}

}  // namespace
}  // namespace removecb
