// The first stretch of the run: the run state, the questions, the final
// confirmation, the progress window and the PKZIP programs of the
// installation directory.
#pragma once

#include <string>
#include <vector>

namespace removecb {

class Program;

void PrepareAndConfirm(Program& program);

// The three PKZIP programs of the installation directory.
std::vector<std::string> PkzipProgramPaths(const Program& program);

}  // namespace removecb
