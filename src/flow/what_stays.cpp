/*
 * Works out which of the product's files and directories are still on the disk and records a
 * journal note for each, with the reason it stays. The answers and the entry range held in the
 * run's state decide which path lists are gathered. Each gathered path is then looked up, and
 * those not found are passed over. One entry point covers files kept by the user's answers, the
 * other whatever an early end left behind.
 */
#include "flow/what_stays.h"

#include <string>
#include <vector>

#include "common/ansi.h"
#include "flow/file_phases.h"
#include "flow/finish_run.h"
#include "flow/pre_removal.h"
#include "flow/program.h"
#include "platform/run_notes.h"

namespace removecb {

namespace {

constexpr int kLargestEntry = 28;
constexpr const char* kPkzipSubdirectory = "CB-ZIP";

// Only what the machine holds: a search that fails tells nothing.
bool There(Program& program, const std::string& path, unsigned mask) {
  // A search can succeed with an empty name, which means nothing matched, so both conditions are
  // needed.
  std::string name;
  return !program.os.files.find(path, mask, name) && !name.empty();
}

void NoteThere(Program& program, const std::vector<std::string>& paths, KeptReason reason, std::string_view detail) {
  for (const std::string& path : paths)
    if (There(program, path, kMaskFiles)) program.os.journal.record(KeptNote(path, reason, std::string(detail)));
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::string NoFor(std::string_view directory) {
  return "No to removing PKWARE's files from " + ToAnsiLower(directory);
}

}  // namespace

// The check on PkDestAnswer stands apart from the branches below it, so one run can note the PKZIP
// programs and also a set of listed files.
void NoteKeptByAnswers(Program& program) {
  const RunState& run = program.run;
  const ProgramState& s = program.state;
  const std::string pkzipDir = s.DestDir + kPkzipSubdirectory;
  if (run.PkDestAnswer == kIdNo) NoteThere(program, PkzipProgramPaths(program), KeptReason::Answer, NoFor(s.DestDir));
  if (!ListsRun(run)) {
    // A Yes for the installation directory alone takes every list out of
    // the run.
    std::vector<std::string> paths = DescriptorEntryPaths(program, 0, kLargestEntry);
    Append(paths, PkwareListPaths(program));
    Append(paths, ProductListPaths(program));
    NoteThere(program, paths, KeptReason::Answer,
              "Yes to removing PKWARE's files from " + ToAnsiLower(s.DestDir) + " without a Yes for " +
                  ToAnsiLower(pkzipDir) + ": the listed files stay");
  } else if (!run.RemovePkware && run.PkDirAnswer == kIdNo) {
    std::vector<std::string> paths = PkwareListPaths(program);
    // Entries up to LargestEntry(run) belong to the run and are not noted here. If it gives 20,
    // entries 21 to 28 are noted as staying.
    Append(paths, DescriptorEntryPaths(program, LargestEntry(run) + 1, kLargestEntry));
    NoteThere(program, paths, KeptReason::Answer, NoFor(pkzipDir));
  }
}

// Gathers by the same answers that steer the run, so a file kept by a No is not reported as one
// the run failed to reach. The PIF and leftover paths are added whatever the answers were.
void NoteNotReached(Program& program, std::string_view why) {
  const RunState& run = program.run;
  const ProgramState& s = program.state;
  std::vector<std::string> paths;
  if (run.PkDestAnswer == kIdYes) paths = PkzipProgramPaths(program);
  if (ListsRun(run)) {
    Append(paths, DescriptorEntryPaths(program, 0, LargestEntry(run)));
    if (run.RemovePkware) Append(paths, PkwareListPaths(program));
    Append(paths, ProductListPaths(program));
  }
  Append(paths, PifPaths(program));
  Append(paths, LeftoverPaths(program));
  NoteThere(program, paths, KeptReason::NotReached, why);
  std::vector<std::string> dirs;
  // Compared in upper case so that one directory spelled two ways, such as "C:\CRAM\" and
  // "c:\cram\", is noted once.
  if (ToAnsiUpper(s.PkzipDir) != ToAnsiUpper(s.DestDir)) dirs.push_back(s.PkzipDir);
  dirs.push_back(s.DestDir);
  for (const std::string& dir : dirs)
    if (There(program, dir, kMaskFilesAndDirectories))
      program.os.journal.record(KeptNote(dir, KeptReason::NotReached, std::string(why)));
}

}  // namespace removecb
