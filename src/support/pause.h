// The timed pause between the visible steps, where Cancel is noticed.
#pragma once

#include "program/program.h"

namespace removecb {

// Waits the given seconds; ends early when the Cancel flag is set, or at
// midnight. Leaves no error pending.
void Pause(Program& program, double seconds, EventPumping pumping);

}  // namespace removecb
