// A time of day where every wait ends at once, as if its time had passed.
#pragma once

#include "platform/clock.h"

namespace removecb {

class InstantClock final : public Clock {
 public:
  explicit InstantClock(double start) : now_(start) {}
  double secondsSinceMidnight() override { return now_; }
  void idle(double seconds) override;

 private:
  double now_;
};

}  // namespace removecb
