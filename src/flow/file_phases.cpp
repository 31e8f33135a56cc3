/*
 * Deletes files in passes: the entries named by the descriptor, then built-in lists that fill in
 * when the descriptor gives out early, and last the PIF files. RemoveFilePhases steers by one
 * number, the index of the first empty descriptor entry, which decides which built-in lists still
 * run. Deletions are handed as callables to CheckedRemoval or StrictRemoval, so a failure reaches
 * the error recovery. The functions ending in Paths name files without touching them.
 */
#include "flow/file_phases.h"

#include "common/ansi.h"
#include "flow/built_in_lists.h"
#include "flow/exit.h"
#include "flow/program.h"
#include "flow/readers.h"
#include "support/file_removal.h"
#include "support/pause.h"

namespace removecb {

namespace {

constexpr double kStepSeconds = 1.1;
constexpr int kLargestWithPkware = 28;
constexpr int kLargestWithoutPkware = 11;
constexpr int kEntriesThatMakeTheProductList = 11;

std::string PathOf(const Program& program, const ProductFile& file) {
  return (file.home == Home::DestDir ? program.state.DestDir : program.state.WinDir) + file.name;
}

// CheckCancel comes first because it may end the program. The pending error is then cleared so
// that a leftover is not taken for a failure of the coming pass.
void Preamble(Program& program, std::string_view action, std::string_view object) {
  CheckCancel(program);
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  program.progress.SetStatus(action, object);
  Pause(program, kStepSeconds, kFirstPauseFlag);
}

// A Retry runs the search again and overwrites present. When the user ignores a failed search the
// result is false, and RemoveFilePhases goes on as if there were no descriptor.
bool DescriptorPresent(Program& program) {
  bool present = false;
  Recovered(program, [&] {
    std::string name;
    Err e = program.os.files.find(program.state.InfDir + "REMOVECB.INF", kMaskFiles, name);
    present = !e && !name.empty();
    return e;
  });
  return present;
}

// Returns the number of the first empty entry, or largest + 1 when the loop
// ran through every index.
int RemoveDescriptorFiles(Program& program, int largest) {
  const ProgramState& s = program.state;
  program.progress.SetStatus("Removing: ", "Cram-Box Files");
  Pause(program, kStepSeconds, kFirstPauseFlag);
  int index = 0;
  for (; index <= largest; ++index) {
    CheckCancel(program);
    program.err.clear();
    program.pointer(Pointer::Hourglass);
    const std::string entry = ReadDescriptor(program, "Files", "File" + std::to_string(index));
    if (entry.empty()) break;
    std::string path, expectation;
    // An ignored entry without a comma names no file: nothing is removed for it.
    if (!Recovered(program, [&] { return SplitEntry(entry, path, expectation); })) continue;
    const std::string upper = ToAnsiUpper(path);
    // Both stay in place during this pass; REMOVECB.EXE goes at the end of RemoveLeftovers.
    // Prepare puts DestDir in capitals, so the entry is converted to match.
    if (upper == s.DestDir + "REMOVECB.EXE" || upper == s.DestDir + "CRAM-BOX.PIF") continue;
    // A slash marks the expectation as a date; a plain number such as "42166" is compared as a
    // size.
    const Verification check = expectation.find('/') != std::string::npos ? kCompareDate : kCompareSize;
    CheckedRemoval(program, [&] { return RemoveVerifiedFile(program, check, path, expectation); });
  }
  return index;
}

void RemovePkwareList(Program& program) {
  const std::string& dir = program.state.PkzipDir;
  Preamble(program, "Removing: ", "Pkware Files");
  for (const SizedFile& file : kPkwareFiles) {
    const std::string path = dir + file.name;
    CheckedRemoval(program, [&] { return RemoveVerifiedFile(program, kCompareSize, path, file.size); });
  }
  StrictRemoval(program, [&] { return RemovePlainFile(program, dir + "CRAM-BOX.BAT"); });
}

void RemoveProductList(Program& program) {
  Preamble(program, "Removing: ", "Cram-Box Files");
  for (const std::string& path : ProductListPaths(program)) {
    CheckedRemoval(program, [&] {
      return RemoveVerifiedFile(program, kCompareDate, path, program.run.ReleaseStamp);
    });
  }
}

void RemovePifFiles(Program& program) {
  Preamble(program, "Removing: ", "Cram-Box files");
  for (const std::string& path : PifPaths(program))
    CheckedRemoval(program, [&] { return RemovePlainFile(program, path); });
}

}  // namespace

Err SplitEntry(std::string_view entry, std::string& path, std::string& expectation) {
  size_t comma = entry.find(',');
  // Both outputs keep their old contents here, so callers test the result before using them.
  if (comma == std::string_view::npos) return kIllegalFunctionCall;
  path = std::string(entry.substr(0, comma));
  expectation = std::string(entry.substr(comma + 1));
  return kNoError;
}

// With RemovePkware set, the answer for the PKZIP directory must be Yes: a Yes for the
// installation directory alone skips the lists, and just the PIF files go.
bool ListsRun(const RunState& run) { return !run.RemovePkware || run.PkDirAnswer == kIdYes; }

int LargestEntry(const RunState& run) { return run.RemovePkware ? kLargestWithPkware : kLargestWithoutPkware; }

// Unlike RemoveDescriptorFiles, this keeps REMOVECB.EXE and CRAM-BOX.PIF in the result, and it
// drops an entry without a comma without asking the user.
std::vector<std::string> DescriptorEntryPaths(Program& program, int first, int last) {
  std::vector<std::string> paths;
  for (int index = first; index <= last; ++index) {
    const std::string entry = ReadDescriptor(program, "Files", "File" + std::to_string(index));
    if (entry.empty()) break;
    std::string path, expectation;
    if (!SplitEntry(entry, path, expectation)) paths.push_back(path);
  }
  return paths;
}

std::vector<std::string> PkwareListPaths(const Program& program) {
  std::vector<std::string> paths;
  for (const SizedFile& file : kPkwareFiles) paths.push_back(program.state.PkzipDir + file.name);
  paths.push_back(program.state.PkzipDir + "CRAM-BOX.BAT");
  return paths;
}

std::vector<std::string> ProductListPaths(const Program& program) {
  std::vector<std::string> paths;
  for (const ProductFile& file : kProductFiles) paths.push_back(PathOf(program, file));
  return paths;
}

std::vector<std::string> PifPaths(const Program& program) {
  std::vector<std::string> paths;
  for (const ProductFile& file : kPifFiles) paths.push_back(PathOf(program, file));
  return paths;
}

void RemoveFilePhases(Program& program) {
  const RunState& run = program.run;
  const int largest = LargestEntry(run);
  if (ListsRun(run)) {
    int firstEmpty = 0;
    if (DescriptorPresent(program)) firstEmpty = RemoveDescriptorFiles(program, largest);
    // A full descriptor gives largest + 1, so neither list runs. With largest 28, a first gap at
    // 12 runs the PKWARE list but not the product list; a gap at 5, or no descriptor (0), runs
    // both.
    if (firstEmpty <= largest) {
      if (run.RemovePkware) RemovePkwareList(program);
      if (firstEmpty < kEntriesThatMakeTheProductList) RemoveProductList(program);
    }
  }
  RemovePifFiles(program);
}

}  // namespace removecb
