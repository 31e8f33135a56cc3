// The timed pause between the visible steps, where Cancel is noticed.
#pragma once

namespace removecb {

class Program;

// Whether a pause processes pending window events on every pass, or only at
// its start.
enum class EventPumping { AtStart, EveryPass };

// Waits the given seconds; ends early when the Cancel flag is set, or at
// midnight. Leaves no error pending.
void Pause(Program& program, double seconds, EventPumping pumping);

}  // namespace removecb
