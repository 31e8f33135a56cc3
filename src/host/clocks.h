// The real time of day on the host.
#pragma once

#include "platform/clock.h"

namespace removecb {

class RealClock final : public Clock {
 public:
  double secondsSinceMidnight() override;
  FileTime localDateTime() override;
  void idle(double seconds) override;
};

}  // namespace removecb
