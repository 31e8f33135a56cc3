/*
 * Handles failed steps and cancelled runs, up to the end of the program. Recovered, CheckedRemoval
 * and StrictRemoval repeat a step until it counts as done or the user chooses Ignore;
 * HandleRunError puts that question. Both giving up and a confirmed cancel lead to ExitUninstall,
 * which records the outcome that UnloadHandler ends the program with.
 */
#include "flow/exit.h"

#include "flow/program.h"
#include "support/pause.h"

namespace removecb {

namespace {

constexpr double kExitPauseSeconds = 3.1;

std::string FailureMessage(const Program& program) {
  const RunState& run = program.run;
  const std::string winIni = program.state.WinDir + "win.ini";
  // Tested first, so that an unfinished backup is not offered for restoring win.ini.
  if (run.BackupInProgress)
    return "Uninstall Failed!  Error creating back up of win.ini.\nPlease retry later";
  // Only a backup that was made is named.
  if (run.WinIniEditing && !run.BackupName.empty())
    return "Uninstall Failed!\nThe file " + run.BackupName + " was created as a backed up file for " +
           winIni + ".\nPlease copy " + run.BackupName + " to " + winIni + ".";
  return "Uninstall Failed!\nPlease retry later";
}

void RepeatUntilSettled(Program& program, const std::function<bool()>& failed) {
  while (failed()) {
    if (HandleRunError(program) == Recovery::Ignore) return;
  }
}

}  // namespace

void ConfirmExit(Program& program) {
  program.pointer(Pointer::Default);
  int answer = program.message("Cram-Box is not properly removed.\nExit Uninstall Cram-Box?",
                               kMbYesNo | kMbIconQuestion);
  if (answer == kIdYes) ExitUninstall(program, Outcome::Cancelled);
  // Without this the next CheckCancel would ask again about the same request.
  program.progress.clearCancel();
}

void CheckCancel(Program& program) {
  if (program.progress.cancelRequested()) ConfirmExit(program);
}

// Comes back only with Retry or Ignore. Abort, or a call with no error pending, shows the failure
// message and exits.
Recovery HandleRunError(Program& program) {
  program.pointer(Pointer::Default);
  if (program.err.any()) {
    int answer = program.message(program.err.text(), kMbAbortRetryIgnore | kMbIconExclamation | kMbDefButton2);
    if (answer == kIdRetry) {
      // The step runs anew: a success then leaves nothing pending.
      program.err.clear();
      program.pointer(Pointer::Hourglass);
      return Recovery::Retry;
    }
    if (answer == kIdIgnore) {
      program.err.clear();
      return Recovery::Ignore;
    }
  }
  program.pointer(Pointer::Default);
  program.message(FailureMessage(program), kMbOk | kMbIconExclamation);
  ExitUninstall(program, Outcome::Failed);
}

void ExitUninstall(Program& program, Outcome outcome) {
  program.pointer(Pointer::Default);
  Pause(program, kExitPauseSeconds, kSecondPauseFlag);
  // Set before the unload, because UnloadHandler reads it.
  program.outcome = outcome;
  program.forms.unload(program.confirmation);
  // The unload handler has ended the program; a confirmation window that
  // was no longer loaded ends it here.
  EndProgram(program, outcome);
}

void FinalCleanup(Program& program) {
  program.os.files.closeAll();
  program.pointer(Pointer::Default);
}

void UnloadHandler(Program& program) {
  program.forms.unload(program.notice);
  program.forms.unload(program.progress);
  program.pointer(Pointer::Default);
  EndProgram(program, program.outcome);
}

// False means that the user ignored the error, so the step was not done. Raising the error first
// is what makes HandleRunError offer a choice.
bool Recovered(Program& program, const std::function<Err()>& step) {
  for (;;) {
    Err e = step();
    if (!e) return true;
    program.err.raise(e);
    if (HandleRunError(program) == Recovery::Ignore) return false;
  }
}

void CheckedRemoval(Program& program, const std::function<bool()>& removal) {
  RepeatUntilSettled(program, [&] {
    // A file that is already missing counts as removed, and so does a failure that raised no
    // error.
    return !removal() && program.err.any() && !program.err.is(kFileNotFound);
  });
}

// Here each false result counts, a missing file included. If the removal raised no error,
// HandleRunError has nothing to ask about and ends the run.
void StrictRemoval(Program& program, const std::function<bool()>& removal) {
  RepeatUntilSettled(program, [&] { return !removal(); });
}

}  // namespace removecb
