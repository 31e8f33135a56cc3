// The time of day on the host: the real one, or one where every wait ends at
// once as if its time had passed.
#pragma once

#include "platform/clock.h"

namespace removecb {

class RealClock final : public Clock {
 public:
  double secondsSinceMidnight() override;
  FileTime localDateTime() override;
  void idle(double seconds) override;
};

class InstantClock final : public Clock {
 public:
  InstantClock();  // starts at the real time of day
  explicit InstantClock(double start) : now_(start) {}
  double secondsSinceMidnight() override { return now_; }
  // The real one: only waits pass at once.
  FileTime localDateTime() override { return RealClock().localDateTime(); }
  void idle(double seconds) override;

 private:
  double now_;
};

}  // namespace removecb
