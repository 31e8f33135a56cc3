/*
 * Settles the directories and asks the user's consent before anything is deleted, then switches
 * windows and removes the PKZIP programs. PrepareAndConfirm depends on its order: Prepare fills
 * program.state, the questions build on those directories, and their answers go into program.run,
 * where the later file passes read them. A refusal leaves through EndProgram, which throws, so a
 * step that follows a question can count on the user's consent.
 */
#include "flow/pre_removal.h"

#include <array>
#include <string>

#include "common/ansi.h"
#include "common/date_text.h"
#include "flow/exit.h"
#include "flow/program.h"
#include "flow/readers.h"
#include "flow/startup.h"
#include "flow/what_stays.h"
#include "platform/run_notes.h"
#include "support/file_removal.h"
#include "support/pause.h"

namespace removecb {

namespace {

// Prepare turns this into ReleaseStamp, the date text that the date-checked removals expect.
constexpr double kReleaseSerial = 35080.09861;
constexpr double kStepSeconds = 1.1;
constexpr const char* kPkzipSubdirectory = "CB-ZIP";

// The size is text because RemoveVerifiedFile takes its expectation as text, whether size or date.
struct PkzipProgram {
  const char* name;
  const char* size;
};
constexpr std::array<PkzipProgram, 3> kPkzipPrograms = {{
    {"PKZIP.EXE", "42166"},
    {"PKUNZIP.EXE", "29378"},
    {"PKZIPFIX.EXE", "7687"},
}};

std::string PkwareQuestion(std::string_view directory) {
  return "Uninstall can not determine if Pkware files in directory\n" + std::string(directory) +
         "  have been copied over (your Pkware files moved) to this directory.\n"
         " Remove Pkware files (Pkzip.exe, Pkunzip.exe, etc...) from this directory?";
}

// Passed over: a failing query leaves its error pending, and then the
// question is not asked.
bool FoundWithoutError(Program& program, const std::string& pattern) {
  std::string name;
  program.err.keep(program.os.files.find(pattern, kMaskFiles, name));
  return !name.empty() && !program.err.any();
}

// Asked again after a Cancel that the user does not turn into an exit.
void AskPkware(Program& program, std::string_view directory, int& answer) {
  for (;;) {
    program.pointer(Pointer::Default);
    answer = program.message(PkwareQuestion(directory), kMbYesNoCancel);
    program.pointer(Pointer::Hourglass);
    if (answer != kIdCancel) break;
    ConfirmExit(program);
  }
  // Set by a Yes to either question and not taken back by a later No; the separate answers stay in
  // PkDestAnswer and PkDirAnswer.
  if (answer == kIdYes) program.run.RemovePkware = true;
}

void Prepare(Program& program, std::string& installedWinVer) {
  ProgramState& s = program.state;
  program.run.ReleaseStamp = DateText(FromDateSerial(kReleaseSerial));
  program.pointer(Pointer::Hourglass);
  s.DestDir = AddBackslash(ToAnsiUpper(s.InstallPath));
  s.PkzipDir = ReadDescriptor(program, "Paths", "PkzipPath");
  if (s.PkzipDir.empty()) s.PkzipDir = s.DestDir + AddBackslash(ToAnsiUpper(kPkzipSubdirectory));
  installedWinVer = ReadDescriptor(program, "Versions", "WinVer");
  // StartUp normally leaves a version and an InfDir. With an empty version, InfDir is settled here
  // instead, from the version the descriptor recorded; the search has to come first because it
  // still uses the old InfDir.
  if (s.WinVersion.empty()) {
    std::string name;
    if (Err e = program.os.files.find(s.InfDir + "Removecb.inf", kMaskFiles, name)) {
      // No recovery is in force yet: the error's text, and the end.
      program.err.raise(e);
      program.pointer(Pointer::Default);
      program.message(program.err.text(), kMbOk | kMbIconExclamation);
      EndProgram(program, Outcome::Failed);
    }
    s.InfDir = VersionAbove(installedWinVer, "3.95") && !name.empty() ? s.WinDir + "INF\\" : s.WinDir;
  }
  Pause(program, kStepSeconds, kFirstPauseFlag);
}

void AskVersionChange(Program& program, const std::string& installedWinVer) {
  const std::string& running = program.state.WinVersion;
  // With no recorded version there is nothing to compare, so the question is skipped just as for
  // equal versions.
  if (installedWinVer.empty() || installedWinVer == running) return;
  program.pointer(Pointer::Default);
  int answer = program.message("Windows Version " + running + " has changed from Version " + installedWinVer +
                                   " when Cram-Box was installed.\n"
                                   "This program may not be able to remove Cram-Box from your computer.\n"
                                   "Continue?",
                               kMbYesNo | kMbIconQuestion);
  if (answer != kIdYes) {
    program.pointer(Pointer::Default);
    EndProgram(program, Outcome::Declined);
  }
}

// An answer keeps its earlier value when its question is not asked. ListsRun later reads
// PkDirAnswer, so the two answers must not be merged.
void AskPkwareQuestions(Program& program) {
  const ProgramState& s = program.state;
  program.err.clear();
  if (FoundWithoutError(program, s.DestDir + "PKZIP.EXE"))
    AskPkware(program, ToAnsiLower(s.DestDir), program.run.PkDestAnswer);
  if (FoundWithoutError(program, s.PkzipDir))
    AskPkware(program, ToAnsiLower(s.DestDir + kPkzipSubdirectory), program.run.PkDirAnswer);
}

void ConfirmRemoval(Program& program) {
  program.pointer(Pointer::Default);
  if (program.message("Comfirm Removal of Cram-Box.", kMbOkCancel) == kIdCancel) {
    program.pointer(Pointer::Default);
    EndProgram(program, Outcome::Declined);
  }
  // Set after the last chance to decline. From here on RunProgram notes what was not reached if
  // the program ends early.
  program.removalBegun = true;
  program.os.journal.record(Note(std::string(notes::kRemovalBegan)));
  NoteKeptByAnswers(program);
}

}  // namespace

void PrepareAndConfirm(Program& program) {
  std::string installedWinVer;
  Prepare(program, installedWinVer);
  AskVersionChange(program, installedWinVer);
  AskPkwareQuestions(program);
  ConfirmRemoval(program);
  SwitchToProgressWindow(program);
}

void SwitchToProgressWindow(Program& program) {
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  // Hidden, not unloaded: the unload handler of this window ends the program.
  program.forms.hide(program.confirmation);
  program.forms.load(program.progress);
  CenterForm(program, program.progress);
  program.forms.show(program.progress);
  program.forms.repaint(program.progress);
}

// Does not look at the user's answer itself; the caller must have checked it. CheckCancel runs
// after the first pause, so a Cancel made during it is met before any file goes.
void RemovePkzipPrograms(Program& program) {
  Pause(program, kStepSeconds, kFirstPauseFlag);
  CheckCancel(program);
  program.err.clear();
  program.pointer(Pointer::Hourglass);
  program.progress.SetStatus("Removing: ", "Pkware Files");
  Pause(program, kStepSeconds, kFirstPauseFlag);
  for (const PkzipProgram& file : kPkzipPrograms) {
    const std::string path = program.state.DestDir + file.name;
    CheckedRemoval(program, [&] { return RemoveVerifiedFile(program, kCompareSize, path, file.size); });
  }
}

// Reads the same table as RemovePkzipPrograms, so a program added there appears in both.
std::vector<std::string> PkzipProgramPaths(const Program& program) {
  std::vector<std::string> paths;
  for (const PkzipProgram& file : kPkzipPrograms) paths.push_back(program.state.DestDir + file.name);
  return paths;
}

}  // namespace removecb
