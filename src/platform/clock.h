// The time of day.
#pragma once

namespace removecb {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, with sub-second resolution; 0 again at midnight.
  virtual double secondsSinceMidnight() = 0;
  // Lets up to this much time pass with nothing to do, so that a wait on the
  // clock does not keep a processor busy.
  virtual void idle(double seconds) = 0;
};

}  // namespace removecb
