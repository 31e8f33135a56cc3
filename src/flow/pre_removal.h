// The first stretch of the run: the run state, the questions, the final
// confirmation, the progress window and the PKZIP programs of the
// installation directory.
#pragma once

#include <string>
#include <vector>

namespace removecb {

class Program;

// Up to the progress window shown; nothing on the machine has changed.
void PrepareAndConfirm(Program& program);
// The confirmation window gives way to the progress window.
void SwitchToProgressWindow(Program& program);
// When the user allowed it for the installation directory.
void RemovePkzipPrograms(Program& program);

// The three PKZIP programs of the installation directory.
std::vector<std::string> PkzipProgramPaths(const Program& program);

}  // namespace removecb
