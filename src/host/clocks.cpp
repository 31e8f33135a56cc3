/*
 * Gives the time of day as seconds since local midnight, from the system clock or from a counter
 * that idle() moves on without sleeping.
 */
#include "host/clocks.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>

#include "host/local_file_time.h"

namespace removecb {

namespace {
constexpr double kDay = 86400.0;
}

double RealClock::secondsSinceMidnight() {
  auto now = std::chrono::system_clock::now();
  std::time_t whole = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&whole, &local);
  double fraction = std::chrono::duration<double>(now - std::chrono::system_clock::from_time_t(whole)).count();
  // The fraction is what now has beyond whole, so 01:02:03.25 gives 3600 + 120 + 3 + 0.25 =
  // 3723.25.
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

FileTime RealClock::localDateTime() { return LocalFileTime(std::time(nullptr)); }

void RealClock::idle(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

InstantClock::InstantClock() : now_(RealClock().secondsSinceMidnight()) {}

void InstantClock::idle(double seconds) {
  // Wraps at midnight as the real time of day does: 86399 and a wait of 2 give 1.
  if (seconds > 0) now_ = std::fmod(now_ + seconds, kDay);
}

}  // namespace removecb
