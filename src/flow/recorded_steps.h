// The run's record kept step by step, so that a later start can finish an
// interrupted run without doing again what was done.
#pragma once

#include <functional>

#include "program/run_record.h"

namespace removecb {

class Program;

// Before the run's first change: its findings and answers are written; a
// failed write goes to HandleRunError like any step of the run.
void RecordRun(Program& program);

// Runs a stretch of the run unless an earlier run of this uninstall did it,
// then records it done.
void OnceAcrossRuns(Program& program, RunStep step, const std::function<void()>& stretch);

// The run is over: no later start is to finish it. A record that cannot be
// removed only makes the next start offer a run with nothing left to do.
void ForgetRun(Program& program);

}  // namespace removecb
