// The uninstall run: the confirmation window's Yes.
#pragma once

namespace removecb {

class Program;

// Starts a run unless one is already under way.
void YesAction(Program& program);

// Everything from the run's first change to its end, less the stretches an
// earlier run of this uninstall has done.
[[noreturn]] void RemoveProduct(Program& program);

}  // namespace removecb
