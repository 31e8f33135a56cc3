/*
 * Ties the windows' handlers to the flow and turns every end into one exception: EndProgram throws
 * ProgramEnd from any depth, and RunProgram catches it at the top and returns it.
 */
#include "flow/program.h"

#include "flow/exit.h"
#include "flow/resume.h"
#include "flow/startup.h"
#include "flow/uninstall_run.h"
#include "flow/what_stays.h"

namespace removecb {

UninstallProgram::UninstallProgram(const Platform& platform) : Program(platform) {
  // The handlers capture this, so the object must stay at its address while its windows can call
  // them.
  confirmation.setActions({
      .startUp = [this] { StartUp(*this); },
      .yes = [this] { YesAction(*this); },
      .unloaded = [this] { UnloadHandler(*this); },
  });
  progress.setEndProgram([this] { EndProgram(*this, Outcome::Cancelled); });
}

void EndProgram(Program& program, Outcome outcome, std::string reason) {
  FinalCleanup(program);
  program.forms.destroyAll();
  throw ProgramEnd{outcome, std::move(reason)};
}

ProgramEnd RunProgram(Program& program) {
  try {
    program.forms.load(program.confirmation);
    // Start-up has already run inside the load above, so OfferToFinish has had its chance to set
    // this flag.
    if (program.finishUnfinishedRun) FinishUnfinishedRun(program);
    // The loop has no exit of its own; an exception ends it.
    for (;;) program.os.windows.waitForUser();
  } catch (const ProgramEnd& end) {
    // The host may end the program too (a response file that does not fit):
    // what is open closes as at every end.
    FinalCleanup(program);
    const bool early = end.outcome != Outcome::Completed && end.outcome != Outcome::CompletedDirsLeft;
    if (program.removalBegun && early)
      NoteNotReached(program, end.reason.empty() ? OutcomeName(end.outcome) : end.reason);
    return end;
  }
}

}  // namespace removecb
