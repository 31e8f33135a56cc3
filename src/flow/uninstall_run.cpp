#include "flow/uninstall_run.h"

#include "flow/file_phases.h"
#include "flow/finish_run.h"
#include "flow/pre_removal.h"
#include "flow/program.h"
#include "flow/recorded_steps.h"
#include "flow/winini_cleanup.h"
#include "platform/run_notes.h"

namespace removecb {

void YesAction(Program& program) {
  // The confirmation window stays shown through the run's first pause; a
  // second run nested in the first would remove things twice over.
  if (program.runUnderWay) return;
  program.runUnderWay = true;
  program.os.journal.record(Note(std::string(notes::kRunBegan)));
  program.run = RunState{};
  PrepareAndConfirm(program);
  RecordRun(program);
  RemoveProduct(program);
}

void RemoveProduct(Program& program) {
  OnceAcrossRuns(program, RunStep::Files, [&] {
    if (program.run.PkDestAnswer == kIdYes) RemovePkzipPrograms(program);
    RemoveFilePhases(program);
  });
  CleanWinIni(program);
  FinishRun(program);
}

}  // namespace removecb
