/*
 * Runs steps against the saved record, so that one already marked done is skipped.
 */
#include "flow/recorded_steps.h"

#include "flow/exit.h"
#include "flow/program.h"

namespace removecb {

void RecordRun(Program& program) {
  program.record.begin(RecordOf(program.state, program.run));
  Recovered(program, [&] { return program.record.save(); });
}

void OnceAcrossRuns(Program& program, RunStep step, const std::function<void()>& stretch) {
  if (program.record.done(step)) return;
  stretch();
  // Marked after the stretch returns: if EndProgram throws inside it, the step stays open for the
  // next start.
  Recovered(program, [&] { return program.record.markDone(step, program.run); });
}

void ForgetRun(Program& program) { program.record.erase(); }

}  // namespace removecb
