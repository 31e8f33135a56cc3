// Between two readings of the clock in a wait: rest a little, so the wait
// does not keep a processor busy and still notices what happens within one
// poll.
#pragma once

#include <algorithm>

#include "platform/clock.h"

namespace removecb {

inline constexpr double kLongestRest = 0.01;
inline constexpr double kShortestRest = 0.001;

// remaining: the seconds still to wait; the clock always moves on a little.
inline void RestBeforeNextReading(Clock& clock, double remaining) {
  clock.idle(std::clamp(remaining, kShortestRest, kLongestRest));
}

}  // namespace removecb
