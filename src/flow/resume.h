// An uninstall that an earlier run began and did not finish: found at
// start-up, offered to the user, and finished with the same checks.
#pragma once

#include <optional>

#include "platform/errors.h"
#include "program/run_record.h"

namespace removecb {

class Program;

// The record of an interrupted run, when there is one that reads back whole;
// a record of any other form is not the program's and is passed by. The
// error when a record is there but cannot be read.
Err ReadUnfinishedRun(Program& program, std::optional<RunRecord>& found);

// Asks whether to finish the interrupted run. Yes takes over its state and
// leaves it to be finished once start-up is over; No ends the program.
void OfferToFinish(Program& program, const RunRecord& record);

// The interrupted run from where it stood: the progress window, the
// temporary files it made, then every stretch it had not done.
[[noreturn]] void FinishUnfinishedRun(Program& program);

}  // namespace removecb
