// Every way the run stops: the exit question, the recovery from errors, the
// exit path and the unload handler that ends the program.
#pragma once

#include <functional>

#include "platform/errors.h"
#include "platform/outcome.h"

namespace removecb {

class Program;

// Asks whether to exit; returns to the caller only when the user goes on.
void ConfirmExit(Program& program);
// Runs ConfirmExit when the Cancel flag is set.
void CheckCancel(Program& program);

enum class Recovery { Retry, Ignore };
// Abort/Retry/Ignore for the pending error; returns only for Retry and
// Ignore (the error then cleared).
Recovery HandleRunError(Program& program);

[[noreturn]] void ExitUninstall(Program& program, Outcome outcome);
// Closes every open file and leaves the default pointer: what every end does.
void FinalCleanup(Program& program);
// The confirmation window's unload handler.
[[noreturn]] void UnloadHandler(Program& program);

// A step of the run under recovery: a raised error goes to HandleRunError,
// whose Retry runs the step again. False when the step was ignored.
bool Recovered(Program& program, const std::function<Err()>& step);
// A removal routine's call and the removal check: a failure with an error
// other than file-not-found pending goes to HandleRunError.
void CheckedRemoval(Program& program, const std::function<bool()>& removal);
// As CheckedRemoval, for a removal whose every failure counts.
void StrictRemoval(Program& program, const std::function<bool()>& removal);

}  // namespace removecb
