// The last stretch of the run: the registration database, the program
// group, the leftover files, the directories, and the end.
#pragma once

#include <string>
#include <vector>

namespace removecb {

class Program;

[[noreturn]] void FinishRun(Program& program);

// The leftover files in the order they go; the uninstaller itself last.
std::vector<std::string> LeftoverPaths(const Program& program);

}  // namespace removecb
