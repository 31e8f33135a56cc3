// The program with its windows' handlers connected to the uninstall flow,
// and the two ways it stops: from anywhere inside, or at the top.
#pragma once

#include <string>

#include "program/program.h"

namespace removecb {

class UninstallProgram final : public Program {
 public:
  explicit UninstallProgram(const Platform& platform);
};

// Closes every open file, takes every window away and stops the flow where
// it stands: nothing of the program runs after it.
// The reason, when given, tells people why.
[[noreturn]] void EndProgram(Program& program, Outcome outcome, std::string reason = {});

// Loads the confirmation window (start-up runs as its creation handler) and
// waits for the user until the program ends; returns how it ended.
ProgramEnd RunProgram(Program& program);

}  // namespace removecb
