/*
 * Exercises wrappers that stand between a caller and a service interface. The observing ones
 * forward a call and add a JSON line to a journal, the faulty ones answer with a planned error
 * instead of forwarding, and the dry-run one keeps its changes in memory. A test puts a small fake
 * behind the wrapper, calls through the outside, then compares the answers with the journal lines
 * or the state the fake kept. Wrappers can be stacked, and two of them can share one fault plan,
 * so the order of calls decides which one fails.
 */
#include <gtest/gtest.h>

#include "support/recording_events.h"
#include "ui/answers_window_system.h"
#include "wrappers/dry_run_record.h"
#include "wrappers/faulty_files.h"
#include "wrappers/faulty_kernel.h"
#include "wrappers/faulty_run_record.h"
#include "wrappers/observed_dde.h"
#include "wrappers/observed_files.h"
#include "wrappers/observed_kernel.h"
#include "wrappers/observed_registry.h"
#include "wrappers/observed_windows.h"
#include "wrappers/transcript_journal.h"

namespace removecb {
namespace {

using testing::RecordingTarget;
using testing::SmallFormDef;

// Stores the finished JSON text in order of arrival, so one comparison of the whole vector catches
// a missing, extra or misplaced event.
struct JsonLinesJournal final : Journal {
  std::vector<std::string> lines;
  void record(const Event& event) override { lines.push_back(JsonObject(event)); }
};

// Every call succeeds and is counted.
struct CountingFiles final : FileSystem {
  // Stays unchanged when a wrapper answers by itself, so it tells forwarded calls from failed
  // ones.
  int calls = 0;
  Err find(std::string_view, unsigned, std::string&) override { return counted(); }
  Err list(std::string_view, unsigned, std::vector<std::string>&) override { return counted(); }
  // Answers bool rather than Err, so it cannot go through counted() and raises the count itself,
  // as inUse and closeAll do. The order is by plain bytes, without folding case.
  bool listsBefore(std::string_view a, std::string_view b) override {
    ++calls;
    return a < b;
  }
  Err attributes(std::string_view, unsigned&) override { return counted(); }
  Err setAttributes(std::string_view, unsigned) override { return counted(); }
  Err remove(std::string_view) override { return counted(); }
  Err removeDirectory(std::string_view) override { return counted(); }
  // The handle is left as the caller set it; the other out-parameters in this fake are untouched
  // too, so success here says nothing about what was found or read.
  Err openForReading(std::string_view, FileHandle&) override { return counted(); }
  bool inUse(std::string_view) override {
    ++calls;
    return false;
  }
  Err close(FileHandle) override { return counted(); }
  void closeAll() override { ++calls; }
  Err length(std::string_view, std::uint64_t&) override { return counted(); }
  Err modified(std::string_view, FileTime&) override { return counted(); }
  Err readAll(std::string_view, std::string&) override { return counted(); }
  Err writeAll(std::string_view, std::string_view) override { return counted(); }
  Err copy(std::string_view, std::string_view) override { return counted(); }
  Err writeNew(std::string_view, std::string_view) override { return counted(); }
  Err copyToNew(std::string_view, std::string_view) override { return counted(); }
  Err makeDirectory(std::string_view) override { return counted(); }
  Err setModified(std::string_view, const FileTime&) override { return counted(); }
  Err counted() {
    ++calls;
    return kNoError;
  }
};

// The script's key reaches the target during processEvents, and the target's handler then opens a
// message box through the same wrapper. The input line must therefore come before the msgbox line,
// although both arise inside one call.
TEST(ObservedWindows, RecordsWindowsAnswersPointerChangesAndInputInOrder) {
  Form form(SmallFormDef("RemoveC2"));
  // Position values that must reappear in the "show" line of the journal. The "load" line carries
  // no geometry.
  form.left = 1800;
  form.top = 2400;
  // Two scripted answers: processEvents uses up the key line, and the message box takes the "no",
  // which the journal shows as answer 7.
  AnswersWindowSystem answers("a.txt", "key RemoveC2 32\nno\n");
  JsonLinesJournal journal;
  ObservedWindows observed(answers, journal);
  RecordingTarget target;
  // The target is given to the wrapper, not to the inner window system, so that input passes
  // through the wrapper and can be recorded on its way.
  observed.setEventTarget(target);
  target.onEvent = [&] { observed.messageBox("Cancel Uninstall?", 292, "Uninstall Cram-Box"); };

  observed.load(form);
  observed.setPointer(Pointer::Default);  // no change from the start
  observed.setPointer(Pointer::Hourglass);
  // A repeated shape is no change: the four setPointer calls in this test yield two pointer lines.
  observed.setPointer(Pointer::Hourglass);
  observed.show(form);
  observed.processEvents();
  observed.beep();
  observed.setPointer(Pointer::Default);
  observed.unload(form);

  EXPECT_EQ(target.seen, std::vector<std::string>{"key RemoveC2 32"}) << "the real target still gets it";
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               R"({"ev":"window","window":"RemoveC2","op":"load"})",
                               R"({"ev":"pointer","shape":"hourglass"})",
                               R"({"ev":"window","window":"RemoveC2","op":"show","left":1800,"top":2400,"width":3000,"height":1500})",
                               R"({"ev":"input","kind":"key","window":"RemoveC2","code":32})",
                               R"({"ev":"msgbox","text":"Cancel Uninstall?","style":292,"title":"Uninstall Cram-Box","answer":7})",
                               R"({"ev":"beep"})",
                               R"({"ev":"pointer","shape":"default"})",
                               R"({"ev":"window","window":"RemoveC2","op":"unload"})",
                           }));
}

// The observer is the outermost layer, around the faulty one, so it sees the planned errors as if
// the file system had given them and can leave those calls out of the journal.
TEST(ObservedFiles, RecordsSuccessfulChangesOnly) {
  CountingFiles files;
  // The first path is in lower case while the call below uses upper case: rules match paths
  // without regard to case.
  FaultyFiles faulty(files, {{.operation = "remove", .path = "c:\\cb\\in-use.dll", .error = kPermissionDenied},
                             {.operation = "makeDirectory", .path = "C:\\CB\\TAKEN", .error = kPathFileAccessError},
                             {.operation = "setModified", .path = "C:\\CB\\GONE.TXT", .error = kFileNotFound}});
  JsonLinesJournal journal;
  ObservedFiles observed(faulty, journal);
  std::string content;
  EXPECT_EQ(observed.remove("C:\\CB\\IN-USE.DLL"), kPermissionDenied);
  // kNoError converts to false, so EXPECT_FALSE here means that the call succeeded.
  EXPECT_FALSE(observed.remove("C:\\CB\\CB.EXE"));
  observed.setAttributes("C:\\CB\\CB.EXE", 0);
  observed.removeDirectory("C:\\CB\\");
  observed.writeAll("C:\\WINDOWS\\WIN.INI", "x");
  observed.copy("C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\wininiCb.001");
  // Succeeds but changes nothing on disk, so no line is expected for it.
  observed.readAll("C:\\WINDOWS\\WIN.INI", content);
  EXPECT_EQ(observed.makeDirectory("C:\\CB\\TAKEN"), kPathFileAccessError);
  EXPECT_EQ(observed.setModified("C:\\CB\\GONE.TXT", {1996, 1, 16, 2, 22, 0}), kFileNotFound);
  observed.makeDirectory("C:\\CB\\NEW");
  // The same operation failed for GONE.TXT just above; the rule is bound to that path, so this
  // call goes through and is recorded.
  observed.setModified("C:\\CB\\NEW", {1996, 1, 16, 2, 22, 0});
  // The journal has its own operation names: remove becomes "delete", setModified "touch",
  // setAttributes "attrib". Paths keep the caller's spelling, with backslashes doubled by JSON
  // escaping, which a raw string shows as they are. Copy alone among these adds a "to" path.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               R"({"ev":"change","op":"delete","path":"C:\\CB\\CB.EXE"})",
                               R"({"ev":"change","op":"attrib","path":"C:\\CB\\CB.EXE"})",
                               R"({"ev":"change","op":"rmdir","path":"C:\\CB\\"})",
                               R"({"ev":"change","op":"write","path":"C:\\WINDOWS\\WIN.INI"})",
                               R"({"ev":"change","op":"copy","path":"C:\\WINDOWS\\WIN.INI","to":"C:\\WINDOWS\\wininiCb.001"})",
                               R"({"ev":"change","op":"mkdir","path":"C:\\CB\\NEW"})",
                               R"({"ev":"change","op":"touch","path":"C:\\CB\\NEW"})",
                           }));
}

TEST(FaultyFiles, FailsTheChosenCallsForTheirCountThenForwards) {
  CountingFiles files;
  // The copy rule has no times, so it goes on failing, while the other two are spent after two and
  // one matches. Its path is the destination of the copy, which shows that a rule can match on the
  // second path.
  FaultyFiles faulty(files, {
                                {.operation = "openForReading", .path = "C:\\A.DLL", .error = kPermissionDenied, .times = 2},
                                {.operation = "copy", .path = "c:\\windows\\wininicb.001", .error = kDiskFull},
                                {.operation = "close", .path = "", .error = kBadFileNameOrNumber, .times = 1},
                            });
  FileHandle handle = 0;
  EXPECT_EQ(faulty.openForReading("c:\\a.dll", handle), kPermissionDenied);
  EXPECT_EQ(faulty.openForReading("C:\\A.DLL", handle), kPermissionDenied);
  EXPECT_EQ(faulty.openForReading("C:\\A.DLL", handle), kNoError) << "spent after two";
  EXPECT_EQ(faulty.openForReading("C:\\B.DLL", handle), kNoError);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(faulty.copy("C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\WININICB.001"), kDiskFull) << "always";
  EXPECT_EQ(faulty.copy("C:\\WINDOWS\\WIN.INI", "C:\\WINDOWS\\WININICB.002"), kNoError);
  EXPECT_EQ(faulty.remove("C:\\A.DLL"), kNoError) << "other operations pass";
  EXPECT_EQ(faulty.close(handle), kBadFileNameOrNumber);
  EXPECT_EQ(faulty.close(handle), kNoError);
  // Of eleven calls six fail: two opens, three copies and one close. The five that arrive are the
  // third open of A.DLL, the open of B.DLL, the copy to .002, the remove and the second close.
  EXPECT_EQ(files.calls, 5) << "a failed call never reaches the file system";
}

struct FakeRegistry final : Registry {
  long openKey(RegKey, std::string_view, RegKey& result) override {
    // The same handle for whatever key is opened. It carries no name, so the wrapper has to
    // remember which name it was opened under.
    result = 77;
    return kRegSuccess;
  }
  long queryValue(RegKey, std::string_view, std::string&, long&) override { return kRegSuccess; }
  long setValue(RegKey, std::string_view, std::uint32_t, std::string_view, std::uint32_t) override {
    return kRegSuccess;
  }
  long closeKey(RegKey) override { return kRegSuccess; }
  long deleteKey(RegKey, std::string_view subKey) override {
    // One chosen name fails, which lets the test show that a failed delete leaves no journal line.
    return subKey == "missing" ? kRegBadKey : kRegSuccess;
  }
};

// Opening and closing are not changes and leave no line. For setValue the full name is put
// together from the root, the ".zip" remembered for the handle, and the subkey passed with the
// call.
TEST(ObservedRegistry, NamesKeysInFullThroughOpenedHandles) {
  FakeRegistry registry;
  JsonLinesJournal journal;
  ObservedRegistry observed(registry, journal);
  RegKey zip = 0;
  observed.openKey(kClassesRoot, ".zip", zip);
  observed.setValue(zip, "shell\\open\\command", kRegSz, "x", 1);
  observed.closeKey(zip);
  observed.deleteKey(kClassesRoot, "Cram-Box_auto_file");
  observed.deleteKey(kClassesRoot, "missing");
  EXPECT_EQ(journal.lines, (std::vector<std::string>{
                               R"({"ev":"change","op":"reg-set","key":"HKEY_CLASSES_ROOT\\.zip\\shell\\open\\command"})",
                               R"({"ev":"change","op":"reg-delete","key":"HKEY_CLASSES_ROOT\\Cram-Box_auto_file"})",
                           }));
}

// Makes C:\T\CBnnnn.TMP for a number it picks, unless it is told to fail.
struct FakeKernel final : Kernel {
  bool fails = false;
  unsigned windowsDirectory(std::string&, unsigned) override { return 0; }
  std::uint32_t versionWord() override { return 0; }
  int profileString(std::string_view, std::string_view, std::string_view, std::string&, int) override { return 0; }
  int privateProfileString(std::string_view, std::string_view, std::string_view, std::string&, int,
                           std::string_view) override {
    return 0;
  }
  unsigned tempFileName(char, std::string_view, unsigned unique, std::string& buffer) override {
    // Reads as a chain: failure gives 0, else a number the caller chose is kept, else the fake
    // picks 7.
    const unsigned number = fails ? 0 : unique ? unique : 7;
    // Leaves a NUL and junk behind the name, as a C buffer may, so a wrapper that took the whole
    // string would record too much. The NUL is built by count because a "\0" literal would append
    // nothing.
    buffer = number ? "C:\\T\\CB" + std::to_string(number) + ".TMP" + std::string(1, '\0') + "junk" : "";
    return number;
  }
};

// A unique number of 0 asks the kernel to pick a number and create the file; any other number just
// forms a name, so nothing on disk changes. Of the three calls the first alone is recorded: the
// second creates no file and the third fails.
TEST(ObservedKernel, RecordsOnlyTheTemporaryFilesTheKernelMade) {
  FakeKernel kernel;
  JsonLinesJournal journal;
  ObservedKernel observed(kernel, journal);
  std::string buffer;
  EXPECT_EQ(observed.tempFileName(0, "cb", 0, buffer), 7u);
  EXPECT_EQ(observed.tempFileName(0, "cb", 9, buffer), 9u) << "a name only formed";
  kernel.fails = true;
  EXPECT_EQ(observed.tempFileName(0, "cb", 0, buffer), 0u);
  EXPECT_EQ(journal.lines, std::vector<std::string>{R"({"ev":"change","op":"write","path":"C:\\T\\CB7.TMP"})"});
}

TEST(FaultPlan, CountsTheCallsOfEveryServiceItFailsAndFailsTheNthOfAnyKind) {
  // Lets two matching calls pass, fails the third, then is spent. Both wrappers below take this
  // same plan, so the count runs across files and kernel together.
  FaultPlan plan({{.operation = "", .path = "", .error = kDiskFull, .times = 1, .skip = 2}});
  CountingFiles files;
  FaultyFiles faultyFiles(files, plan);
  FakeKernel kernel;
  FaultyKernel faultyKernel(kernel, plan);
  std::string buffer(16, 'x');
  EXPECT_EQ(faultyFiles.remove("C:\\A"), kNoError);
  EXPECT_EQ(faultyKernel.tempFileName(0, "cb", 0, buffer), 7u);
  EXPECT_EQ(faultyFiles.copy("C:\\A", "C:\\B"), kDiskFull) << "the third call of any service";
  EXPECT_EQ(faultyFiles.copy("C:\\A", "C:\\B"), kNoError);
  // Counts passed and failed calls alike: remove, tempFileName, copy, copy. Of these the file
  // system saw the remove and the last copy, hence 2 in the next check.
  EXPECT_EQ(plan.calls(), 4);
  EXPECT_EQ(files.calls, 2);
}

TEST(FaultyKernel, AFailedReadGivesTheFallbackAndAFailedTemporaryNameNone) {
  FakeKernel kernel;
  FaultPlan plan({{.operation = "privateProfileString", .error = kDeviceIoError},
                  {.operation = "tempFileName", .error = kDiskFull}});
  FaultyKernel faulty(kernel, plan);
  // Filled with 'x' so that a terminator written by the wrapper can be told from what was there
  // before.
  std::string buffer(8, 'x');
  // With room for 5 the fallback is cut to "C:\D" plus its NUL. The result is 4, since the
  // terminator is not counted.
  EXPECT_EQ(faulty.privateProfileString("Paths", "DestPath", "C:\\DEFAULT\\", buffer, 5, "C:\\A.INF"), 4);
  // The length is passed because the string constructor would otherwise stop at the NUL and
  // compare four characters.
  EXPECT_EQ(buffer.substr(0, 5), std::string("C:\\D\0", 5)) << "cut to the size, as a read is";
  EXPECT_EQ(faulty.tempFileName(0, "cb", 0, buffer), 0u);
  EXPECT_EQ(buffer.front(), '\0');
}

// A store in memory, as the machine's is on its disk.
struct MemoryRecord final : RunRecordStore {
  // Without a value there is no record, which differs from a record with empty text: the first
  // reads as kFileNotFound, the second as success.
  std::optional<std::string> text;
  Err read(std::string& out) override {
    // Clears the caller's string even when there is no record, so text from an earlier read cannot
    // linger.
    out = text.value_or("");
    return text ? kNoError : kFileNotFound;
  }
  Err write(std::string_view in) override {
    text = std::string(in);
    return kNoError;
  }
  Err erase() override {
    text.reset();
    return kNoError;
  }
};

TEST(DryRunRecord, ReadsTheMachinesRecordAndKeepsItsOwnChangesInMemory) {
  MemoryRecord machine;
  machine.text = "interrupted";
  DryRunRecord dry(machine);
  std::string text;
  EXPECT_EQ(dry.read(text), kNoError);
  EXPECT_EQ(text, "interrupted");
  EXPECT_EQ(dry.write("planned"), kNoError);
  EXPECT_EQ(dry.read(text), kNoError);
  EXPECT_EQ(text, "planned");
  EXPECT_EQ(dry.erase(), kNoError);
  // The machine still holds "interrupted", so the wrapper has to remember the erase itself;
  // falling back to the inner store would bring the old record to light again.
  EXPECT_EQ(dry.read(text), kFileNotFound);
  EXPECT_EQ(machine.text, "interrupted");
  // The rule names the operation "writeRecord", not "write" as the method is called. The error
  // comes before the inner store is touched, which the last check confirms.
  FaultPlan plan({{.operation = "writeRecord", .error = kDiskFull, .times = 1}});
  FaultyRunRecord faulty(machine, plan);
  EXPECT_EQ(faulty.write("new"), kDiskFull);
  EXPECT_EQ(machine.text, "interrupted") << "a failed write leaves the record as it was";
}

struct FakeDde final : DdeClient {
  // Has no initial value, so it is set before the first linkExecute or linkRequest, which both
  // return it.
  Err answer;
  Err setLinkTopic(std::string_view, std::string_view) override { return kNoError; }
  Err setLinkMode(std::string_view, int) override { return kNoError; }
  Err setLinkTimeout(std::string_view, int) override { return kNoError; }
  Err linkExecute(std::string_view, std::string_view) override { return answer; }
  Err linkRequest(std::string_view, std::string_view, std::string&) override { return answer; }
};

TEST(ObservedDde, NamesTheServersAnswer) {
  struct Case {
    Err answer;
    const char* result;
  } cases[] = {{kNoError, "ack"}, {kDdeWontPerform, "refused"}, {kDdeNoResponse, "no-server"},
               {kDdeTimeout, "timeout"}};
  for (const Case& c : cases) {
    // Fake, journal and wrapper are new in each round, so the journal holds exactly one line when
    // it is compared.
    FakeDde dde;
    dde.answer = c.answer;
    JsonLinesJournal journal;
    ObservedDde observed(dde, journal);
    EXPECT_EQ(observed.linkExecute("Removec1", "[DeleteGroup(Cram-Box 2.2)]"), c.answer);
    // The first piece is made a std::string so that + can join the literals. Its raw form ends at
    // the first parenthesis followed by a quote; the one inside the command is followed by a
    // bracket and so does not end it.
    EXPECT_EQ(journal.lines, std::vector<std::string>{std::string(R"({"ev":"dde","command":"[DeleteGroup(Cram-Box 2.2)]","result":")") +
                                                      c.result + "\"}"});
  }
}

}  // namespace
}  // namespace removecb
