// The last stretch of the run: the registration database, the program
// group, the leftover files, the directories, and the end.
#pragma once

namespace removecb {

class Program;

[[noreturn]] void FinishRun(Program& program);

}  // namespace removecb
