// A clock over a real one where every wait ends at once, as if its time had
// passed: the time of day starts at the real one's and moves only by the
// waits; the date is the real one's.
#pragma once

#include "platform/clock.h"

namespace removecb {

class InstantClock final : public Clock {
 public:
  explicit InstantClock(Clock& real) : InstantClock(real, real.secondsSinceMidnight()) {}
  InstantClock(Clock& real, double start) : real_(real), now_(start) {}
  double secondsSinceMidnight() override { return now_; }
  FileTime localDateTime() override { return real_.localDateTime(); }
  void idle(double seconds) override;

 private:
  Clock& real_;
  double now_;
};

}  // namespace removecb
