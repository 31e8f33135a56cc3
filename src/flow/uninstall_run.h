// The uninstall run: the confirmation window's Yes.
#pragma once

namespace removecb {

class Program;

// Starts a run unless one is already under way.
void YesAction(Program& program);

}  // namespace removecb
