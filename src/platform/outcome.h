// How the program ended, for the exit status.
#pragma once

#include <string>
#include <string_view>

namespace removecb {

enum class Outcome {
  Completed = 0,
  CompletedDirsLeft = 1,
  Usage = 2,
  Refused = 3,
  Declined = 4,
  Cancelled = 5,
  Failed = 6,
  Script = 7,
};

std::string_view OutcomeName(Outcome outcome);
inline int ExitStatus(Outcome outcome) { return static_cast<int>(outcome); }

// Thrown to stop the flow at once wherever it stands; only the top level
// catches it. Never thrown through a toolkit's frames.
struct ProgramEnd {
  Outcome outcome;
  std::string reason;  // for people, when the host ends the program
};

}  // namespace removecb
