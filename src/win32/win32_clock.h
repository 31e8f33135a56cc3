// The time of day on Win32: the local time, and a wait that sleeps until
// the thread's next window message or the time is up.
#pragma once

#include "platform/clock.h"

namespace removecb {

class Win32Clock final : public Clock {
 public:
  double secondsSinceMidnight() override;
  FileTime localDateTime() override;
  void idle(double seconds) override;
};

}  // namespace removecb
