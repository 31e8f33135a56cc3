// The time of day, and the date.
#pragma once

#include "platform/file_time.h"

namespace removecb {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since midnight, with sub-second resolution; 0 again at midnight.
  virtual double secondsSinceMidnight() = 0;
  // The local date and time, as a file changed now is dated.
  virtual FileTime localDateTime() = 0;
  // Lets up to this much time pass with nothing to do, so that a wait on the
  // clock does not keep a processor busy.
  virtual void idle(double seconds) = 0;
};

}  // namespace removecb
