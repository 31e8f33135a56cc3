// What of the product stays where the run does not go, noted for the log and
// the summary: the files that the answers to the PKWARE questions leave, and
// everything still there when a run ends before its last step.
#pragma once

#include <string_view>

namespace removecb {

class Program;

// After the final confirmation: the files that the answers keep out of the
// run.
void NoteKeptByAnswers(Program& program);
// After a run that ended early: every file and directory of the run that is
// still there and was not noted before.
void NoteNotReached(Program& program, std::string_view why);

}  // namespace removecb
