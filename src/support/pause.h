// The timed pause between the visible steps, where Cancel is noticed.
#pragma once

namespace removecb {

class Program;

// Waits the given seconds; ends early when the Cancel flag is set, or at
// midnight. Processes pending events at its start, and on every pass when
// pumpEvents is true. Leaves no error pending.
void Pause(Program& program, double seconds, bool pumpEvents);

}  // namespace removecb
