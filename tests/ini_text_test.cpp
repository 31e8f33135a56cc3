// Taking one line out of a profile file: which occurrence counts, what goes
// with it, what a failure leaves, and the temporary files it needs.
#include "support/ini_text.h"
#include "support/recording_events.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "flow/program.h"
#include "host/host_platform.h"
#include "support/machine_dir.h"
#include "support/scenario.h"
#include "ui/answers_window_system.h"
#include "wrappers/file_system_wrapper.h"

namespace removecb {
namespace {

using namespace std::string_literals;
using testing::RecordingJournal;

// The paths that faults and AnotherWriter compare against are spelled exactly like this one, so a
// second spelling of the same file would slip past them.
constexpr const char* kIni = "C:\\WINDOWS\\WIN.INI";
// Used in two roles: as the scope, where it names the section to search, and as the text to
// remove, where the header line itself is the target.
constexpr const char* kProduct = "[Cram-Box]";


// A program on a small machine, answering its message boxes from a response file.
struct ProgramOn {
  // The journal is missing from this list because its default constructor runs first. The host is
  // then built on the journal and the windows, and the program on the platform the host hands out.
  // Faults wrap the file system, so they hit the program's calls and not the fixture's own writes.
  ProgramOn(const MachineConfig& config, std::string_view answers = "", std::vector<FaultRule> faults = {})
      : windows("answers", answers),
        host(config, windows, journal, {.instantClock = true, .decorate = {.files = testing::WithFaults(std::move(faults))}}),
        program(host.platform()) {}

  // Each change becomes "op path", so a test can search one string for a file name.
  std::vector<std::string> changes() const {
    std::vector<std::string> out;
    for (const Event& e : journal.events)
      if (e.kind == "change") out.push_back(e.text("op") + " " + e.text("path"));
    return out;
  }
  // A message box becomes "style|title|text", for example "48|Uninstall Cram-Box|Error creating
  // temporary file.", so one comparison checks all three parts.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const Event& e : journal.events)
      if (e.kind == "msgbox")
        out.push_back(std::to_string(std::get<long long>(*e.find("style"))) + "|" + e.text("title") + "|" +
                      e.text("text"));
    return out;
  }

  // Members are constructed in the order they are declared, whatever the initialiser list says.
  // Journal and windows must stay above host, and host above program, because each later one is
  // built from the earlier ones. Destruction runs the other way, so the program goes first.
  RecordingJournal journal;
  AnswersWindowSystem windows;
  HostPlatform host;
  UninstallProgram program;
};

// An old date, so that a rewrite shows in the modification time.
const FileTime kOld{.year = 1996, .month = 1, .day = 16, .hour = 2, .minute = 22, .second = 0};

// Gives each test its own machine directory with a WIN.INI in it. writeIni records the file's
// modification time and expectUntouched compares against it, so a test must call writeIni before
// expectUntouched.
class IniTextTest : public ::testing::Test {
 protected:
  // Temporary files are made in this directory, and tempFiles() lists it, which would throw if it
  // did not exist.
  IniTextTest() { machine_.makeDirectory("C:\\WINDOWS\\TEMP"); }

  void writeIni(std::string_view content, unsigned attributes = kAttrNormal) {
    // An earlier row may have written the file read-only, so the owner's write permission is put
    // back before it is overwritten. On the first call there is no file yet; the error code takes
    // that failure, where the other overload would throw.
    std::error_code none;
    std::filesystem::permissions(machine_.host(kIni), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, none);
    machine_.writeFile(kIni, content, {.attributes = attributes, .modified = kOld});
    // The time is read back from the host rather than computed from kOld, so that the later
    // comparison is between two values of the same clock and precision.
    written_ = std::filesystem::last_write_time(machine_.host(kIni));
  }
  // Three checks, because each sees something the others miss: the bytes show a changed text, the
  // time shows a rewrite with the same text, and the journal shows the program's own operations on
  // the file. Work on temporary files is allowed, since only paths containing WIN.INI fail.
  void expectUntouched(std::string_view content, const ProgramOn& on) {
    EXPECT_EQ(machine_.readFile(kIni), content);
    EXPECT_EQ(std::filesystem::last_write_time(machine_.host(kIni)), written_);
    for (const std::string& change : on.changes()) EXPECT_EQ(change.find("WIN.INI"), std::string::npos) << change;
  }
  // The order of a directory listing is not specified, so callers only count these names or delete
  // them all.
  std::vector<std::string> tempFiles() const {
    std::vector<std::string> out;
    for (auto& entry : std::filesystem::directory_iterator(machine_.host("C:\\WINDOWS\\TEMP")))
      out.push_back(entry.path().filename().string());
    return out;
  }

  test::MachineDir machine_;
  std::filesystem::file_time_type written_;
};

// One case for the tests that compare the whole file before and after. The header test leaves
// scope empty and passes its own IniScope instead.
struct RemovalRow {
  const char* name;
  std::string before;
  std::string text;
  std::string_view scope;  // empty: any section
  std::string after;
};

TEST_F(IniTextTest, RemovesTheFirstWholeLineOfItsScopeWithTheBreakBeforeIt) {
  // Holds a decoy: the same Unzip=0 in [ArcView], ahead of the product's section. A search that
  // ignored the scope would take that one.
  const std::string section = "[ArcView]\r\nUnzip=0\r\n[Cram-Box]\r\n";
  // The rows agree on one cut: it starts just after the last visible character before the line and
  // ends right after the text. "x=1 \t\r\n\r\n  \r\nFoo=1\r\ny" keeps "x=1" and "\r\ny". The break
  // after the line therefore stays, even at the start of a file. A tail of a single character,
  // such as "\n" or the end-of-file mark, is dropped too, while a tail of two or more is kept.
  const RemovalRow rows[] = {
      {"a line in the middle", "[a]\r\nx=1\r\nFoo=1\r\ny=2\r\n", "Foo=1", {}, "[a]\r\nx=1\r\ny=2\r\n"},
      {"at the very start: the tail keeps its break", "Foo=1\r\ny=2\r\n", "Foo=1", {}, "\r\ny=2\r\n"},
      {"last, nothing after", "x=1\r\nFoo=1", "Foo=1", {}, "x=1"},
      {"last, a lone line feed after", "x=1\r\nFoo=1\n", "Foo=1", {}, "x=1"},
      {"last, the end-of-file mark after", "x=1\r\nFoo=1\x1A", "Foo=1", {}, "x=1"},
      {"last, two characters after are kept", "x=1\r\nFoo=1\r\n", "Foo=1", {}, "x=1\r\n"},
      {"three characters after", "x=1\r\nFoo=1\r\n\x1A", "Foo=1", {}, "x=1\r\n\x1A"},
      {"another letter case", "x=1\r\nfoo=ONE\r\ny=2", "FOO=one", {}, "x=1\r\ny=2"},
      {"twice: only the first goes", "x=1\r\nFoo=1\r\ny=2\r\nFoo=1\r\n", "Foo=1", {}, "x=1\r\ny=2\r\nFoo=1\r\n"},
      {"blanks around the text: those after it stay", "x=1\r\n  Foo=1 \t\r\ny", "Foo=1", {}, "x=1 \t\r\ny"},
      {"a line before ending in = keeps it", "load=\r\nFoo=1\r\ny", "Foo=1", {}, "load=\r\ny"},
      {"a line before ending in + keeps it", "a=b+\r\nFoo=1\r\ny", "Foo=1", {}, "a=b+\r\ny"},
      {"a line before ending in an accented letter keeps it", "n=caf\xE9\r\nFoo=1\r\ny", "Foo=1", {},
       "n=caf\xE9\r\ny"},
      {"blank lines and trailing blanks before go", "x=1 \t\r\n\r\n  \r\nFoo=1\r\ny", "Foo=1", {}, "x=1\r\ny"},
      {"another section's line stays", section + "Unzip=0\r\nz", "Unzip=0", kProduct, section + "z"},
      {"the section header in another letter case", "[cram-box]\r\nUnzip=0\r\nz", "Unzip=0", kProduct,
       "[cram-box]\r\nz"},
      {"a longer line stays", "[Cram-Box]\r\nOpt=AutoUnzip=0;\r\nUnzip=0;x\r\nUnzip=0\r\nz", "Unzip=0", kProduct,
       "[Cram-Box]\r\nOpt=AutoUnzip=0;\r\nUnzip=0;x\r\nz"},
      {"a header in any section", "[a]\r\nx=1\r\n[Cram-Box]\r\nz=2", kProduct, {}, "[a]\r\nx=1\r\nz=2"},
  };
  for (const RemovalRow& row : rows) {
    SCOPED_TRACE(row.name);
    writeIni(row.before);
    // A new program for each row, so that the journal and the pending error start empty.
    ProgramOn on(machine_.config());
    EXPECT_TRUE(RemoveIniText(on.program, kIni, row.text, IniScope{row.scope}));
    EXPECT_EQ(machine_.readFile(kIni), row.after);
    // A successful removal also cleans up the temporary file it worked with.
    EXPECT_TRUE(tempFiles().empty());
    EXPECT_FALSE(on.program.err.any());
  }
}

// The section a profile read of the name finds, however its header is
// written; a line anywhere else is not the product's.
TEST_F(IniTextTest, ANamedScopeIsTheSectionAProfileReadFinds) {
  // Here the scope is given by name, without brackets, and not as a header line. In the first row
  // the blank after "]" disappears as well, because the cut begins at the last visible character
  // before the removed line.
  const struct {
    const char* name;
    std::string before;
    std::string after;  // the same: not rewritten
  } rows[] = {
      {"blanks inside and around the brackets", "[a]\r\nUnzip=0\r\n \t[ Cram-Box\t] \r\nUnzip=0\r\nz",
       "[a]\r\nUnzip=0\r\n \t[ Cram-Box\t]\r\nz"},
      {"another letter case", "[CRAM-BOX]\r\nUnzip=0\r\nz", "[CRAM-BOX]\r\nz"},
      {"text after the closing bracket", "[Cram-Box] ; settings\r\nUnzip=0\r\nz", "[Cram-Box] ; settings\r\nz"},
      {"only the first of repeated sections", "[Cram-Box]\r\nx=1\r\n[a]\r\n[cram-box]\r\nUnzip=0\r\n",
       "[Cram-Box]\r\nx=1\r\n[a]\r\n[cram-box]\r\nUnzip=0\r\n"},
      {"a commented header is no section", ";[Cram-Box]\r\nUnzip=0\r\n", ";[Cram-Box]\r\nUnzip=0\r\n"},
      {"nothing after the end-of-file mark", "[Cram-Box]\r\nx=1\x1A\r\nUnzip=0\r\n",
       "[Cram-Box]\r\nx=1\x1A\r\nUnzip=0\r\n"},
      {"another name", "[Cram-Box 2]\r\nUnzip=0\r\n", "[Cram-Box 2]\r\nUnzip=0\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeIni(row.before);
    ProgramOn on(machine_.config());
    // The result is true in every row, also where the line is not found: nothing to remove counts
    // as success, so only the file shows which case it was.
    EXPECT_TRUE(RemoveIniText(on.program, kIni, "Unzip=0", IniScope{.sectionName = "Cram-Box"}));
    if (row.after == row.before)
      expectUntouched(row.before, on);
    else
      EXPECT_EQ(machine_.readFile(kIni), row.after);
  }
}

// A header goes only with a section that holds nothing but blank lines: its
// lines never fall into the section before it.
TEST_F(IniTextTest, AHeaderGoesOnlyWithAnEmptySection) {
  // Without this flag a header is removed like any other line, even with keys below it, as the
  // last row of the first test shows.
  const IniScope header{.emptySection = true};
  // Blank lines below a removed header stay in the file. In the last row the search passes over
  // the first [Cram-Box], which still has a key, and takes the second one.
  const RemovalRow rows[] = {
      {"keys below it: it stays", "[a]\r\nx=1\r\n[Cram-Box]\r\nOther=1\r\n[b]\r\n", kProduct, {},
       "[a]\r\nx=1\r\n[Cram-Box]\r\nOther=1\r\n[b]\r\n"},
      {"a comment below it: it stays", "[a]\r\n[Cram-Box]\r\n; note\r\n", kProduct, {},
       "[a]\r\n[Cram-Box]\r\n; note\r\n"},
      {"only blank lines before the next header", "[a]\r\nx=1\r\n[Cram-Box]\r\n  \r\n\r\n[b]\r\ny=2\r\n", kProduct, {},
       "[a]\r\nx=1\r\n  \r\n\r\n[b]\r\ny=2\r\n"},
      {"last in the file", "[a]\r\nx=1\r\n[Cram-Box]\r\n", kProduct, {}, "[a]\r\nx=1\r\n"},
      {"of two, the empty one goes", "[Cram-Box]\r\nOther=1\r\n[Cram-Box]\r\n[b]\r\n", kProduct, {},
       "[Cram-Box]\r\nOther=1\r\n[b]\r\n"},
  };
  for (const RemovalRow& row : rows) {
    SCOPED_TRACE(row.name);
    writeIni(row.before);
    ProgramOn on(machine_.config());
    // A header that has to stay is no failure: the call returns true and leaves the text alone.
    EXPECT_TRUE(RemoveIniText(on.program, kIni, row.text, header));
    EXPECT_EQ(machine_.readFile(kIni), row.after);
  }
}

// Each call reads the file anew. After the first one it holds "x=1\r\ny=2\r\nFoo=1\r\n", so the
// remaining Foo=1 is now the first match.
TEST_F(IniTextTest, ASecondCallRemovesTheSecondOccurrence) {
  writeIni("x=1\r\nFoo=1\r\ny=2\r\nFoo=1\r\n");
  ProgramOn on(machine_.config());
  ASSERT_TRUE(RemoveIniText(on.program, kIni, "Foo=1"));
  ASSERT_TRUE(RemoveIniText(on.program, kIni, "Foo=1"));
  EXPECT_EQ(machine_.readFile(kIni), "x=1\r\ny=2\r\n");
}

TEST_F(IniTextTest, NoMatchingLineLeavesTheFileUnwritten) {
  const struct {
    const char* name;
    std::string content;
    std::string text;
  } rows[] = {
      {"not in the file", "[Cram-Box]\r\nVersion=2.2\r\n", "Unzip=0"},
      {"only in another section", "[ArcView]\r\nUnzip=0\r\n[Cram-Box]\r\nVersion=2.2\r\n", "Unzip=0"},
      {"only inside a longer line", "[Cram-Box]\r\nOptions=AutoUnzip=0\r\n", "Unzip=0"},
      {"an empty file", "", "Unzip=0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeIni(row.content);
    ProgramOn on(machine_.config());
    EXPECT_TRUE(RemoveIniText(on.program, kIni, row.text, IniScope{kProduct}));
    expectUntouched(row.content, on);
    // Stricter than expectUntouched: no change may be recorded on any path, not just on WIN.INI.
    EXPECT_TRUE(on.changes().empty());
  }
}

// Well past what a 16-bit position holds: none of the text before goes.
TEST_F(IniTextTest, ALargeFileLosesOnlyTheProductLine) {
  // The decoy Version=2.2 near the start must survive. The head is cut to 99,998 bytes and closed
  // with a line break, so the product's section starts at exactly 100,000. Cut to 16 bits, that
  // position would be 34,464, in the middle of the other keys.
  std::string head = "[ArcView]\r\nVersion=2.2\r\n[Other]\r\n";
  for (int i = 0; head.size() < 100'000; ++i) head += "Key" + std::to_string(i) + "=Some value of the line\r\n";
  head.resize(100'000 - 2);
  head += "\r\n";
  writeIni(head + "[Cram-Box]\r\nVersion=2.2\r\nCbPath=C:\\CB\\\r\n");
  ProgramOn on(machine_.config());
  ASSERT_TRUE(RemoveIniText(on.program, kIni, "Version=2.2", IniScope{kProduct}));
  EXPECT_EQ(machine_.readFile(kIni), head + "[Cram-Box]\r\nCbPath=C:\\CB\\\r\n");
}

// The result is the length up to and including the last visible character, so "a \t\r\n" gives 1
// and a text with none gives 0. Bytes from 0x80 up count as visible. Where char is signed they are
// negative, so a plain comparison with the blank would lose the \xE9 of "caf\xE9".
TEST(LastVisiblePos, CountsEverythingButBlanksAndControlCharacters) {
  const std::pair<std::string, size_t> rows[] = {
      {"", 0},
      {" \t\r\n\x1A\x01 ", 0},
      {"\x7F", 0},
      {"abc", 3},
      {"a \t\r\n", 1},
      {"Stra\xDF", 5},
      {"load=", 5},
      {"a+", 2},
      {"caf\xE9", 4},
      {"x\xA0", 2},
  };
  for (const auto& [text, expected] : rows) EXPECT_EQ(LastVisiblePos(text), expected) << text;
}

TEST_F(IniTextTest, FailuresLeaveTheFileAsItWasAndNoErrorPending) {
  const std::string content = "[Cram-Box]\r\nVersion=2.2\r\nUnzip=0\r\n";
  const MachineConfig config = machine_.config();
  MachineConfig noTemp = config;
  // No such directory is made on this machine, so no temporary file can be created there.
  noTemp.temp = "C:\\NOWHERE";
  const struct {
    const char* name;
    // A reference, so both configurations have to outlive the table.
    const MachineConfig& config;
    unsigned attributes;
    std::vector<FaultRule> faults;
    // Only the missing temporary name is reported to the user; the other failures show no box and
    // are told by the return value alone.
    std::vector<std::string> messages;
  } rows[] = {
      {"no temporary file name", noTemp, kAttrNormal, {}, {"48|Uninstall Cram-Box|Error creating temporary file."}},
      {"a read-only file", config, kAttrReadOnly, {}, {}},
      {"a file that cannot be opened", config, kAttrNormal, {{"openForReading", kIni, kPermissionDenied}}, {}},
      {"a file that cannot be read", config, kAttrNormal, {{"readAll", kIni, kDeviceIoError}}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    writeIni(content, row.attributes);
    // "OK" answers the one box that the first row brings up.
    ProgramOn on(row.config, "OK", row.faults);
    EXPECT_FALSE(RemoveIniText(on.program, kIni, "Unzip=0", IniScope{kProduct}));
    EXPECT_EQ(on.messages(), row.messages);
    EXPECT_FALSE(on.program.err.any());
    expectUntouched(content, on);
  }
}

// Another program that adds a line to WIN.INI between the rewrite's read of
// the file and its copy over it, as many times as it is told.
class AnotherWriter final : public FileSystemWrapper {
 public:
  // The machine is kept by reference and must outlive the writer.
  AnotherWriter(FileSystem& target, const test::MachineDir& machine, int times)
      : FileSystemWrapper(target), machine_(machine), times_(times) {}
  Err copy(std::string_view from, std::string_view to) override {
    // Only a copy onto WIN.INI triggers the other program; copies to other files pass straight
    // through.
    if (times_ > 0 && to == kIni) {
      // Appends to the host file directly, so the program's file system does not see the write.
      // The stream is a temporary that closes at the end of the statement, which puts the line on
      // disk before the copy starts. The number counts down: with two writes, Other2 comes before
      // Other1.
      std::ofstream(machine_.host(kIni), std::ios::binary | std::ios::app) << "Other" << times_-- << "=1\r\n";
    }
    return FileSystemWrapper::copy(from, to);
  }

 private:
  const test::MachineDir& machine_;
  int times_;
};

// A change made since the rewrite read the file is never lost: the rewrite
// reads the file again and removes the text from what it holds then, and
// gives up on a file that keeps changing.
TEST_F(IniTextTest, AChangeMadeMeanwhileStaysAndTheRewriteIsMadeAgain) {
  const std::string content = "[Cram-Box]\r\nVersion=2.2\r\nUnzip=0\r\n";
  // With five writes, all five lines are in the file and Unzip=0 is still there: the rewrite was
  // tried for each of them and then gave up.
  const struct {
    int writes;
    bool removed;
    std::string after;
  } rows[] = {
      {1, true, "[Cram-Box]\r\nVersion=2.2\r\nOther1=1\r\n"},
      {2, true, "[Cram-Box]\r\nVersion=2.2\r\nOther2=1\r\nOther1=1\r\n"},
      {5, false, content + "Other5=1\r\nOther4=1\r\nOther3=1\r\nOther2=1\r\nOther1=1\r\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.writes);
    writeIni(content);
    ProgramOn on(machine_.config());
    const Platform os = on.host.platform();
    AnotherWriter writer(os.files, machine_, row.writes);
    // A second program on the same platform, with only the file system replaced. The writer is
    // declared before it and so outlives it.
    UninstallProgram program(
        Platform{os.kernel, os.version, writer, os.registry, os.dde, os.windows, os.clock, os.journal,
                 os.record});
    EXPECT_EQ(RemoveIniText(program, kIni, "Unzip=0", IniScope{kProduct}), row.removed);
    EXPECT_EQ(machine_.readFile(kIni), row.after);
    EXPECT_EQ(tempFiles().size(), row.removed ? 0u : 1u) << "a failed copy leaves its temporary file";
    // Clears what a failed row leaves, so that the next row counts from zero. The list is a
    // finished copy, so deleting does not disturb a running directory listing.
    for (const std::string& temp : tempFiles()) std::filesystem::remove(machine_.host("C:\\WINDOWS\\TEMP\\" + temp));
  }
}

// Unlike a missing line, a missing file gives false, yet leaves no error pending for the caller.
TEST_F(IniTextTest, AMissingFileIsAFailure) {
  ProgramOn on(machine_.config());
  EXPECT_FALSE(RemoveIniText(on.program, "C:\\WINDOWS\\NONE.INI", "Unzip=0"));
  EXPECT_FALSE(on.program.err.any());
}

TEST_F(IniTextTest, TemporaryNamesAreNewEmptyFiles) {
  ProgramOn on(machine_.config());
  const std::string first = MakeTempFileName(on.program);
  // The first file still exists at this point, so the second call has to find another name.
  const std::string second = MakeTempFileName(on.program);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    // rfind with position 0 can only match at the start, which makes this a prefix test.
    EXPECT_EQ(name.rfind("C:\\WINDOWS\\TEMP\\", 0), 0u) << name;
    // Must stop the test here, because file_size throws for a file that does not exist.
    ASSERT_TRUE(machine_.exists(name)) << name;
    EXPECT_EQ(std::filesystem::file_size(machine_.host(name)), 0u) << name;
  }
}

}  // namespace
}  // namespace removecb
