/*
 * Moves the time of day forward by the length of a wait without waiting.
 */
#include "wrappers/instant_clock.h"

#include <cmath>

namespace removecb {

namespace {
constexpr double kDay = 86400.0;
}

void InstantClock::idle(double seconds) {
  // Wraps at midnight: 86390 and a wait of 20 give 10. A wait of zero or less changes nothing.
  if (seconds > 0) now_ = std::fmod(now_ + seconds, kDay);
}

}  // namespace removecb
